/*
 * Turns typed text into numbers, words, squares and moves, and writes moves back as text.
 * match_move_text reads two squares with parse_square and looks them up in the ply-0 part of
 * move_stack, so the root moves must be generated first. That list may hold illegal moves, so
 * do_move can still refuse a match.
 */
#include "position/text.h"

#include <climits>
#include <cstdio>

#include "position/position.h"

const char *parse_decimal(const char *s, long long *value) {
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    if (!is_digit(*s)) return nullptr;
    long long v = 0;
    // append_digit stops at NUMBER_BOUND, so a long run of digits cannot overflow v or its
    // negation.
    for (; is_digit(*s); ++s) v = append_digit(v, *s);
    *value = negative ? -v : v;
    return s;
}

int clamp_to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

bool first_word(const char *text, char word[256]) {
    while (is_space(*text)) ++text;
    int n = 0;
    while (*text && !is_space(*text) && n < 255) word[n++] = *text++;
    word[n] = '\0';
    return n > 0;
}

int parse_square(const char *text) {
    // An empty text fails on its first character, before text[1] is read.
    if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return NO_SQUARE;
    // Rows count down from the eighth rank: "e4" gives 4 + 8 * 4 = 36.
    return (text[0] - 'a') + 8 * ('8' - text[1]);
}

void move_text(Move m, char text[6]) {
    const int f = m.from_square, t = m.to_square;
    text[0] = char('a' + (f & 7));
    text[1] = char('8' - (f >> 3));
    text[2] = char('a' + (t & 7));
    text[3] = char('8' - (t >> 3));
    text[4] = '\0';
    if (m.flags & MOVE_PROMOTION) {
        const int piece = m.promotion_piece;
        text[4] = piece == KNIGHT ? 'n' : piece == BISHOP ? 'b' : piece == ROOK ? 'r' : 'q';
        text[5] = '\0';
    }
}

void print_move(Move m) {
    char text[6];
    move_text(m, text);
    std::fputs(text, stdout);
}

int promotion_piece_of(char letter) {
    switch (letter | 32) {  // the lower-case letter
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    default: return EMPTY;
    }
}

int match_move_text(const char *text) {
    if (!text[0] || !text[1] || !text[2] || !text[3]) return -1;
    const int from = parse_square(text), to = parse_square(text + 2);
    if (from == NO_SQUARE || to == NO_SQUARE) return -1;
    int candidate = -1;
    for (int i = ply_start[0]; i < ply_end[0]; ++i) {
        if (move_stack[i].move.from_square == from && move_stack[i].move.to_square == to) {
            candidate = i;
            break;
        }
    }
    if (candidate < 0 || !(move_stack[candidate].move.flags & MOVE_PROMOTION)) return candidate;
    const int piece = text[4] == '\0' ? QUEEN : promotion_piece_of(text[4]);
    if (piece == EMPTY) return -1;
    // Promotions between the same two squares are told apart by piece; none stands before
    // candidate, the first match.
    for (int i = candidate; i < ply_end[0]; ++i) {
        const Move &m = move_stack[i].move;
        if (m.from_square == from && m.to_square == to && m.promotion_piece == piece) return i;
    }
    return -1;
}
