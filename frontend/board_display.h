// The board diagram that "d" prints.
#pragma once

// Prints the diagram of the current position, rank 8 at the top.
void show_board();
