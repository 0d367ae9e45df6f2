// The padded board and the step tables that pieces move by. A step from square s in direction d lands
// on padded_board[padded_index[s] + d]; OFF_BOARD there means the step left the board.
#pragma once

constexpr int OFF_BOARD = -1;

extern const int padded_board[120];  // 12 rows of 10 cells; border cells hold OFF_BOARD
extern const int padded_index[64];   // each square's cell: 21 + 10 * row + file
extern const int slides[6];          // by piece code: 1 when the piece repeats its step
extern const int direction_count[6];
extern const int directions[6][8];  // padded-board steps; -10 is one row up, +1 one file right

// The square one step from `square` in `direction`, or OFF_BOARD.
inline int step_from(int square, int direction) { return padded_board[padded_index[square] + direction]; }
