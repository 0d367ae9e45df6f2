// The attacks of bishops, rooks and queens by magic multiplication: the occupied squares that can
// block a slider on a square, multiplied by a number found for that square, give in their top bits an
// index into a table that holds the slider's attacks for every such set of blockers. One look-up
// replaces the walk along four rays.
#pragma once

#include <cstdint>

#include "position/bitboards.h"

namespace slider_tables {

// The squares whose occupant can stop a slider short: its rays without their last squares, which it
// reaches whatever stands there.
constexpr uint64_t blocker_mask(int square, bool diagonal) {
    using attack_tables::on_board, attack_tables::ray_steps;
    uint64_t mask = 0;
    for (int d = 0; d < 8; ++d) {
        if (diagonal_ray(d) != diagonal) continue;
        const int df = ray_steps[d][0], dr = ray_steps[d][1];
        for (int f = (square & 7) + df, r = (square >> 3) + dr; on_board(f + df, r + dr); f += df, r += dr)
            mask |= uint64_t(1) << (r * 8 + f);
    }
    return mask;
}

// Numbers under which every set of blockers of the square gets an index of its own, or shares one
// only with sets that leave the slider the same attacks. Found by trying sparse random numbers (the
// AND of three) until one served; a test checks every set of every square.
// clang-format off
constexpr uint64_t bishop_factors[64] = {
    0x1032083004294040ull, 0x6008081100620102ull, 0x2048048C05808800ull, 0x1004242481010020ull,
    0x1030882000008480ull, 0x0212482014010802ull, 0x000200B068084000ull, 0x0002014104016090ull,
    0xA000402411020204ull, 0x82C2101040810040ull, 0x2080108090810000ull, 0x0188041042004000ull,
    0x4409240308100000ull, 0x12100C2260100029ull, 0x000014040C222842ull, 0x8001003101082000ull,
    0x2040020811012200ull, 0x2204008801141C04ull, 0x5110000804902008ull, 0x0208041082014049ull,
    0x0010809408A00109ull, 0x4010E0C210100809ull, 0x0020800104304200ull, 0x80A840282C040400ull,
    0x0090051028281011ull, 0x0044202002020404ull, 0x0100300208004540ull, 0x0186040008010820ull,
    0x800100124D004000ull, 0x8028304002010082ull, 0x0804044084210440ull, 0x0006604011040208ull,
    0x4138041001410300ull, 0x1001041000204100ull, 0x0104002400080443ull, 0x0000880800060A00ull,
    0x0564040400001010ull, 0x0202060200014821ull, 0x0804280040061101ull, 0x08A1022025420105ull,
    0x2008010420001041ull, 0x0202080404000240ull, 0x801A0A0804040201ull, 0x0010002019003801ull,
    0x4003280104000840ull, 0x0001810112004100ull, 0x0004B00400500D08ull, 0x0284108A00400201ull,
    0x0003089054A02010ull, 0x080020880410000Cull, 0x0000408420880110ull, 0x2240020084040010ull,
    0x022C401042088004ull, 0x000020422A4A0020ull, 0x4840048104010801ull, 0x0804041802042010ull,
    0x0260A08054202088ull, 0x00404042061120C2ull, 0x0424102100411001ull, 0x2100000000420201ull,
    0x0119010120224401ull, 0x0080800410020204ull, 0x0000080210024200ull, 0x407810D004450020ull,
};
constexpr uint64_t rook_factors[64] = {
    0x3080004000802010ull, 0x0C40029005C02004ull, 0x4080100259200080ull, 0x1100042009021000ull,
    0x2100030010080004ull, 0x1200860044001810ull, 0x0400080110008402ull, 0x2200008040240102ull,
    0x0000800020804004ull, 0x0184804000200480ull, 0x0848801004200080ull, 0x1001001001002008ull,
    0x8001000408001100ull, 0x0101000802040100ull, 0x4285001401000200ull, 0x008180010020C080ull,
    0x0000228000400080ull, 0x0810004000402000ull, 0x0010008020008018ull, 0x1400090021021000ull,
    0x820A808004000802ull, 0x0404008002008004ull, 0x0202008080020100ull, 0x094402000C025181ull,
    0x0280400080008020ull, 0x0200200040401000ull, 0x0404482200108200ull, 0x00081022000A0040ull,
    0x1000040080800800ull, 0x0182000200058810ull, 0x0000827400481021ull, 0x0000008200091064ull,
    0x0040004020800089ull, 0x648E024102002082ull, 0x0000200080801000ull, 0x001200419200200Aull,
    0x0430080080800400ull, 0x0000040080800200ull, 0x002201100400D802ull, 0x5800404082000401ull,
    0x0000400080008020ull, 0x0140028020018044ull, 0x4004801204420020ull, 0x080210030021000Aull,
    0x2204000408008080ull, 0x020A000804020010ull, 0x0100010002008080ull, 0x2000440040820001ull,
    0x0000408000210100ull, 0x4000810028420200ull, 0x0A8020010043B100ull, 0x0100201000090100ull,
    0x0001021048004500ull, 0x0002020080040080ull, 0x0048080102100400ull, 0x00410000A2084100ull,
    0x0040110222004682ull, 0x0802002100408012ull, 0x0420040820401101ull, 0x8040200805001001ull,
    0x0045000218001035ull, 0x840A001001080482ull, 0x0800420081300804ull, 0x0400008100402412ull,
};
// clang-format on

struct Magic {
    uint64_t mask;  // blocker_mask of the square
    uint64_t factor;
    int shift;   // 64 less the number of squares in the mask
    int offset;  // where the square's attacks begin in the table
};
struct Magics {
    Magic bishop[64], rook[64];
    int size;  // of the table, both kinds together
};

// A square's entry, its attacks placed at `offset`, which then moves past them.
constexpr Magic make_magic(int square, bool diagonal, int &offset) {
    const uint64_t mask = blocker_mask(square, diagonal);
    const uint64_t factor = diagonal ? bishop_factors[square] : rook_factors[square];
    const Magic m{mask, factor, 64 - square_count(mask), offset};
    offset += 1 << square_count(mask);
    return m;
}

constexpr Magics make_magics() {
    Magics m{};
    int offset = 0;
    for (int s = 0; s < 64; ++s) m.bishop[s] = make_magic(s, true, offset);
    for (int s = 0; s < 64; ++s) m.rook[s] = make_magic(s, false, offset);
    m.size = offset;
    return m;
}

}  // namespace slider_tables

constexpr slider_tables::Magics magics = slider_tables::make_magics();

// The attacks of every square for every set of its blockers, at the index its magic gives. Made when
// the engine is compiled (position/sliders.cpp), so that a program starts without filling it.
struct SliderAttacks {
    uint64_t at[magics.size];
};
extern const SliderAttacks slider_attacks;

inline uint64_t magic_attacks(const slider_tables::Magic &m, uint64_t occupied) {
    return slider_attacks.at[m.offset + int(((occupied & m.mask) * m.factor) >> m.shift)];
}

// The squares a bishop or rook on the square attacks: up to and including the nearest occupied square
// in each direction, whoever stands there.
inline uint64_t bishop_attacks(int square, uint64_t occupied) { return magic_attacks(magics.bishop[square], occupied); }
inline uint64_t rook_attacks(int square, uint64_t occupied) { return magic_attacks(magics.rook[square], occupied); }
