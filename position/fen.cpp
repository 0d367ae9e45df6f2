/*
 * Parses the text field by field into a local Setup, and writes it to the global position only
 * once every check has passed. Each reader takes a cursor and returns the text after its field, or
 * nullptr when the field is malformed, and load_fen turns that into a reason. The order matters:
 * the castling and en-passant readers look at the placement already stored, and the latter also at
 * the side to move. Only the check test touches the global board earlier, and it puts the board
 * back.
 */
#include "position/fen.h"

#include <cstring>

#include "position/attack.h"
#include "position/bitboards.h"
#include "position/castling.h"
#include "position/position.h"
#include "position/text.h"

namespace {

// Small enough that the narrowing to int in read_clock loses nothing.
constexpr long long MAX_CLOCK = 1000000;

// Starts uninitialised, so each field must be written by its reader before a later step uses it.
// Squares run from a8 = 0 to h1 = 63.
struct Setup {
    int color[64], piece[64];
    int side, castling, ep, halfmove;
};

int piece_code(char c) {
    const char *p = std::strchr(piece_letters, c >= 'a' && c <= 'z' ? c - 32 : c);
    // strchr also finds the terminating zero, so without the first test the end of the text would
    // pass as code 6. For example, 'n' becomes 'N', index 1.
    return c != '\0' && p ? int(p - piece_letters) : -1;
}

const char *skip_blanks(const char *s) {
    while (is_blank(*s)) ++s;
    return s;
}

// Whether a field ends here: at a blank or at the end of the text; the last fields may also end the line.
bool field_ends(const char *s) { return is_blank(*s) || *s == '\0'; }
bool last_field_ends(const char *s) { return field_ends(s) || *s == '\n' || *s == '\r'; }

// Reads the placement field into `setup`; returns the text after it, or nullptr.
const char *read_placement(const char *s, Setup &setup) {
    int square = 0;
    for (int row = 0; row < 8; ++row) {
        // Rows after the first must begin with a slash. A row that stops short fails below,
        // because its '/' is neither a digit nor a piece letter.
        if (row > 0 && *s++ != '/') return nullptr;
        int file = 0;
        while (file < 8) {
            char c = *s;
            if (c >= '1' && c <= '8') {
                // Keeps a run inside its row: "p8" would reach file 9. In the last row such a run
                // would write past square 63.
                if (file + (c - '0') > 8) return nullptr;
                for (int k = 0; k < c - '0'; ++k, ++square, ++file) setup.color[square] = setup.piece[square] = EMPTY;
            } else {
                int code = piece_code(c);
                if (code < 0) return nullptr;
                setup.piece[square] = code;
                setup.color[square] = c >= 'a' ? BLACK : WHITE;
                ++square, ++file;
            }
            ++s;
        }
    }
    return s;
}

const char *check_material(const Setup &setup) {
    int kings[2] = {0, 0}, men[2] = {0, 0}, pawns[2] = {0, 0};
    for (int s = 0; s < 64; ++s) {
        int c = setup.color[s];
        if (c == EMPTY) continue;
        ++men[c];
        if (setup.piece[s] == KING) ++kings[c];
        if (setup.piece[s] == PAWN) {
            ++pawns[c];
            // The pawn generator reads the square ahead without a bounds test, so a White pawn on
            // 0..7 would index before the board.
            if (s < 8 || s >= 56) return "a pawn on the first or last rank";
        }
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return "not exactly one king a side";
    if (men[WHITE] > 16 || men[BLACK] > 16) return "more than 16 men on a side";
    if (pawns[WHITE] > 8 || pawns[BLACK] > 8) return "more than 8 pawns on a side";
    return nullptr;
}

bool holds(const Setup &setup, int square, int colour, int piece) {
    return setup.color[square] == colour && setup.piece[square] == piece;
}

// Castling letters; a right whose king or rook is not on its home square is dropped.
const char *read_castling(const char *s, Setup &setup) {
    setup.castling = 0;
    if (*s == '-') return s + 1;
    const char *start = s;
    for (; !field_ends(s); ++s) {
        const Castling *c = castlings;
        while (c < castlings + 4 && c->fen_letter != *s) ++c;
        if (c == castlings + 4) return nullptr;
        // A known letter without its pieces is skipped without an error, while an unknown one
        // fails the whole field. Repeated letters set the same bit again.
        if (holds(setup, c->king_from, c->colour, KING) && holds(setup, c->rook_from, c->colour, ROOK))
            setup.castling |= c->right;
    }
    return s == start ? nullptr : s;
}

// The en-passant square; kept only when the pawn that has just passed it stands in front of it and the
// squares it crossed are empty.
const char *read_ep_square(const char *s, Setup &setup) {
    setup.ep = NO_SQUARE;
    if (*s == '-') return s + 1;
    const int square = parse_square(s);
    if (square == NO_SQUARE) return nullptr;
    int mover = setup.side ^ 1;  // the side that has just made the double push
    // For e3 after White's e2-e4, square is 44 (row 5), ahead is 36 (e4) and behind is 52 (e2).
    int ahead = mover == WHITE ? square - 8 : square + 8, behind = mover == WHITE ? square + 8 : square - 8;
    int row = square >> 3;
    bool right_row = mover == WHITE ? row == 5 : row == 2;
    // The row test must come first: it guarantees that ahead and behind are on the board before
    // they are used as indices.
    if (right_row && holds(setup, ahead, mover, PAWN) && setup.color[square] == EMPTY && setup.color[behind] == EMPTY)
        setup.ep = square;
    return s + 2;
}

// An optional clock: absent, or a decimal number from 0 to MAX_CLOCK.
const char *read_clock(const char *s, int &value) {
    s = skip_blanks(s);
    // An absent clock leaves value alone, so the caller's default stands.
    if (*s == '\0') return s;
    long long v;
    const char *end = is_digit(*s) ? parse_decimal(s, &v) : nullptr;
    if (!end || v > MAX_CLOCK || !last_field_ends(end)) return nullptr;
    value = int(v);
    return end;
}

// Whether the side not to move is in check on the set-up board.
bool waiting_side_in_check(const Setup &setup) {
    int saved_color[64], saved_piece[64];
    std::memcpy(saved_color, board_color, sizeof saved_color);
    std::memcpy(saved_piece, board_piece, sizeof saved_piece);
    std::memcpy(board_color, setup.color, sizeof board_color);
    std::memcpy(board_piece, setup.piece, sizeof board_piece);
    // The attack test works on the global position, so the piece sets must follow the arrays after
    // both the swap in and the swap back.
    sync_piece_sets();
    bool check = side_in_check(setup.side ^ 1);
    std::memcpy(board_color, saved_color, sizeof saved_color);
    std::memcpy(board_piece, saved_piece, sizeof saved_piece);
    sync_piece_sets();
    return check;
}

}  // namespace

const char *load_fen(const char *fen) {
    Setup setup;
    const char *s = read_placement(skip_blanks(fen), setup);
    if (!s || !field_ends(s)) return "bad piece placement";
    if (const char *error = check_material(setup)) return error;

    s = skip_blanks(s);
    if (*s == '\0') return "the side to move is missing";
    if ((*s != 'w' && *s != 'b') || !field_ends(s + 1)) return "bad side to move";
    setup.side = *s == 'w' ? WHITE : BLACK;
    s = skip_blanks(s + 1);
    if (*s == '\0') return "the castling field is missing";
    s = read_castling(s, setup);
    if (!s || !field_ends(s)) return "bad castling field";
    s = skip_blanks(s);
    if (*s == '\0') return "the en-passant field is missing";
    s = read_ep_square(s, setup);
    if (!s || !last_field_ends(s)) return "bad en-passant square";
    setup.halfmove = 0;
    int fullmove = 1;
    // The halfmove clock comes first. The move number is checked for form but not stored.
    if (!(s = read_clock(s, setup.halfmove)) || !(s = read_clock(s, fullmove))) return "bad move clocks";
    while (*s != '\0' && last_field_ends(s)) ++s;
    if (*s != '\0') return "unexpected text after the position";
    // Runs after check_material, so the king it tests is known to exist.
    if (waiting_side_in_check(setup)) return "the side not to move is in check";

    // Nothing from here on can fail. finish_set_up comes last because it derives the piece sets
    // and the key from these values.
    std::memcpy(board_color, setup.color, sizeof board_color);
    std::memcpy(board_piece, setup.piece, sizeof board_piece);
    side_to_move = setup.side;
    side_waiting = setup.side ^ 1;
    castle_rights = setup.castling;
    ep_square = setup.ep;
    halfmove_clock = setup.halfmove;
    finish_set_up();
    return nullptr;
}
