// Move and conversion, string and process instructions through the real
// scan, one table per family.

#include "simulator/Instructions.h"
#include "simulator/tests/ScanScript.h"

#include <cmath>
#include <string>

using namespace sim;
using namespace simtest;

namespace {

/// An element record built field by field at its own byte offsets.
struct Rec {
    // Offsets count from the start of the element. The first two bytes stay zero here and are
    // dropped by Make, so Elem receives the bytes from offset 2 on.
    Bytes b = Bytes(2, 0);
    // Writes one byte and grows the record with zeros as needed, so fields can be set in any
    // order.
    Rec& U8(size_t at, uint32_t v)
    {
        Grow(at + 1);
        b[at] = static_cast<uint8_t>(v);
        return *this;
    }
    // Big-endian: B16(4, 0x1234) puts 0x12 at 4 and 0x34 at 5, and B32 splits its value into two
    // such halves.
    Rec& B16(size_t at, uint32_t v) { return U8(at, v >> 8).U8(at + 1, v); }
    Rec& B32(size_t at, uint32_t v) { return B16(at, v >> 16).B16(at + 2, v); }
    // Writes characters only, with no terminating zero.
    Rec& Text(size_t at, const std::string& s)
    {
        for (size_t k = 0; k < s.size(); ++k)
            U8(at + k, static_cast<uint8_t>(s[k]));
        return *this;
    }
    // Pads to n bytes, so zero fields at the end of a record are still present.
    void Grow(size_t n)
    {
        if (b.size() < n)
            b.resize(n, 0);
    }
    // Elem receives the opcode separately from the record bytes.
    [[nodiscard]] Bytes Make(uint8_t opcode) const { return Elem(opcode, Bytes(b.begin() + 2, b.end())); }
};

// Serves as the source kind for an immediate value in the cases that read from a constant.
constexpr uint16_t Kc = 0x00FF;

Bytes Move(uint8_t operation, uint8_t type, uint16_t sourceKind, uint32_t source, uint16_t destKind, uint16_t dest,
           uint16_t n = 0)
{
    // Operation at 2, data type at 3, source value or index at 4-7, source kind at 8-9,
    // destination kind at 10-11, destination index at 12-13 and count at 14-15. The cases use
    // operation 0 for one item, 1 for a block and 2 for a fill.
    return Rec().U8(2, operation).U8(3, type).B32(4, source).B16(8, sourceKind).B16(10, destKind).B16(12, dest).B16(14, n).Make(OP_MOVE);
}

/// Conversion from R words at 100 to R words at 200; a text destination takes 8 characters of width 0.
Bytes Convert(uint8_t from, uint8_t to, uint8_t round = 0)
{
    // From and to types at 2 and 3, source index at 4-7 with kind R at 8, 8 at 10, destination
    // kind at 11, index at 12-13, the round flag at 17 and a zero word at 20-21. 100 fits in 16
    // bits, so B32(4, 100) also leaves 100 in bytes 6-7.
    return Rec().U8(2, from).U8(3, to).B32(4, 100).U8(8, R).U8(10, 8).U8(11, R).B16(12, 200).U8(17, round).B16(20, 0).Make(OP_CONVERSION);
}

// Stores text two characters per R word, high byte first, always followed by a zero byte: ABC
// becomes 0x4142, 0x4300 and OK becomes 0x4F4B, 0x0000.
void PutText(Sim& sim, uint32_t at, const std::string& text)
{
    // Letting k reach size + 1 includes the word that holds the terminator; for an even length
    // that is a whole extra zero word.
    for (size_t k = 0; k < text.size() + 1; k += 2) {
        const uint8_t hi = k < text.size() ? static_cast<uint8_t>(text[k]) : 0;
        const uint8_t lo = k + 1 < text.size() ? static_cast<uint8_t>(text[k + 1]) : 0;
        sim.Set(R, at + static_cast<uint32_t>(k / 2), static_cast<uint16_t>((hi << 8) | lo));
    }
}

// Reads n characters back in the same byte order and does not stop at a zero byte.
std::string GetText(Sim& sim, uint32_t at, size_t n)
{
    std::string s;
    for (size_t k = 0; k < n; ++k) {
        const uint16_t w = sim.Get(R, at + static_cast<uint32_t>(k / 2));
        s += static_cast<char>(k % 2 == 0 ? w >> 8 : w & 0xFF);
    }
    return s;
}

// ---- move and conversion ----

TEST(MoveTest, MovesFillsAndTheirRanges)
{
    const uint16_t Xr = mem::XR;
    // One-word moves keep the low 16 bits, 0x5678 of 0x12345678. 32-bit integers land low word
    // first, floats high word first. The block from R0 to R1 runs upward over its own output, so
    // R0's 7 spreads into R1-R3. The fill writes 2, 1 twice and leaves R104. R16375 plus nine
    // words ends at R16383. XR0 is 1, so R0's 33 is read. The table's constants at 12, 14 and 16
    // go to R100-R102. With R9 at zero the LDA gives no flow.
    RunScripts({
        {"one word from a constant", {ShowPf(Move(0, dtype::U16, Kc, 0x12345678, R, 100))},
         {{10, {}, {{R, 100, 0x5678}, {R, 50, 1}}}}},
        {"a 32-bit constant low word first", {{RungImage({Move(0, dtype::S32, Kc, 0x12345678, R, 100)})}},
         {{10, {}, {{R, 100, 0x5678}, {R, 101, 0x1234}}}}},
        {"a float constant high word first", {{RungImage({Move(0, dtype::Float, Kc, Bits(1.5f), R, 100)})}},
         {{10, {}, {{R, 100, Hi(Bits(1.5f))}, {R, 101, Lo(Bits(1.5f))}}}}},
        {"a block of words in ascending order", {{RungImage({Move(1, dtype::U16, R, 0, R, 1, 3)})}},
         {{10, {{R, 0, 7}, {R, 1, 8}, {R, 2, 9}}, {{R, 1, 7}, {R, 2, 7}, {R, 3, 7}}}}},
        {"a fill of two-word items", {{RungImage({Move(2, dtype::U32, Kc, 0x00010002, R, 100, 2)})}},
         {{10, {}, {{R, 100, 2}, {R, 101, 1}, {R, 102, 2}, {R, 103, 1}, {R, 104, 0}}}}},
        {"nine words from R16375 fit", {{RungImage({Move(1, dtype::U16, R, 16375, R, 0, 9)})}},
         {{10, {{R, 16383, 4}}, {{R, 8, 4}}}}},
        {"a move through XR reads R word XR - 1", {{RungImage({Move(0, dtype::U16, 18, 0, R, 100)})}},
         {{10, {{Xr, 0, 1}, {R, 0, 33}}, {{R, 100, 33}}}}},
        {"a constant table", {{RungImage({Rec().U8(3, dtype::U16).B32(4, 100).B16(8, R).B16(10, 3)
                                               .B16(12, 1).B16(14, 2).B16(16, 3).Make(OP_MOVE_TABLE)})}},
         {{10, {}, {{R, 100, 1}, {R, 101, 2}, {R, 102, 3}}}}},
        {"no flow, no move", {{RungImage({Point(INST_LDA, R, 9), Move(0, dtype::U16, Kc, 5, R, 100)})}},
         {{10, {}, {{R, 100, 0}}}}},
    });
}

TEST(MoveTest, RangeErrorsStopTheProgram)
{
    struct Case {
        const char* name;
        Bytes element;
        // Records whether the Increment after the element ran. Only the XR case goes on past its
        // error.
        bool rest;  ///< whether the rest of the rung ran
    };
    // Ten words from R16375 reach R16384, one past R's end. Three U32 items from R16380 need
    // R16380-R16385. Nine words from S2040 pass S's end. Two table entries from R16383 need
    // R16384. XR0 is set to 0 in every case, but only the XR case reads it.
    const std::vector<Case> cases = {
        {"ten words from R16375", Move(1, dtype::U16, R, 16375, R, 0, 10), false},
        {"a fill past the end of R", Move(2, dtype::U32, Kc, 1, R, 16380, 3), false},
        {"a block into S past its end", Move(1, dtype::U16, R, 0, mem::S, 2040, 9), false},
        {"a table past the destination", Rec().U8(3, dtype::U16).B32(4, 16383).B16(8, R).B16(10, 2).Make(OP_MOVE_TABLE), false},
        {"XR holding 0 reports without ending the walk", Move(0, dtype::U16, 18, 0, R, 100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        // The Increment(R, 60) after the element shows whether the rung went on.
        sim->Load({{RungImage({c.element, Increment(R, 60)})}});
        sim->Set(mem::XR, 0, 0);
        sim->Pass();
        // Every range error here reports code 103, puts 3 in the fault word and leaves the program
        // stopped.
        EXPECT_EQ(sim->State().errors.Code(), 103);
        EXPECT_EQ(sim->Get(mem::SR, sys::SR_FaultWord), 3);
        EXPECT_FALSE(sim->Running());
        EXPECT_EQ(sim->Get(R, 60), c.rest ? 1 : 0);
        // The failing block into R0 writes nothing at all.
        EXPECT_EQ(sim->Get(R, 0), 0);
    }
}

TEST(MoveTest, ConversionMatrix)
{
    struct Case {
        const char* name;
        uint8_t from, to, round;
        std::vector<uint16_t> source;
        std::vector<uint16_t> expect;  ///< destination words
        uint16_t flow;
    };
    // Floats are stored high word first, so f gives the two words in that order.
    const auto f = [](float v) { return std::vector<uint16_t>{Hi(Bits(v)), Lo(Bits(v))}; };
    // The type codes follow the case names: 1 U16, 2 U32, 3 S16, 4 S32, 5 float. An invalid result
    // stores 0 and gives no flow. With rounding, 2.5 becomes 3 and -2.5 becomes -3 (0xFFFD); cut,
    // they become 2 and -2. 32-bit integers lie low word first, as the 70000 words show.
    const std::vector<Case> cases = {
        {"S16 -1 to U16 is invalid", 3, 1, 0, {0xFFFF}, {0}, 0},
        {"S32 70000 to S16 is invalid", 4, 3, 0, {Lo(70000), Hi(70000)}, {0}, 0},
        {"U16 40000 to S16 is invalid", 1, 3, 0, {40000}, {0}, 0},
        {"U16 40000 to U32", 1, 2, 0, {40000}, {40000, 0}, 1},
        {"S16 -2 to S32 keeps the sign", 3, 4, 0, {0xFFFE}, {0xFFFE, 0xFFFF}, 1},
        {"U32 65536 to U16 is invalid", 2, 1, 0, {0, 1}, {0}, 0},
        {"S32 -5 to U32 is invalid", 4, 2, 0, {0xFFFB, 0xFFFF}, {0, 0}, 0},
        {"U16 to float", 1, 5, 0, {3}, f(3.0f), 1},
        {"S32 to float", 4, 5, 0, {0xFFFF, 0xFFFF}, f(-1.0f), 1},
        {"float 2.5 to S16 rounded", 5, 3, 1, f(2.5f), {3}, 1},
        {"float 2.5 to S16 cut", 5, 3, 0, f(2.5f), {2}, 1},
        {"float -2.5 to S16 rounded", 5, 3, 1, f(-2.5f), {0xFFFD}, 1},
        {"float -2.5 to S16 cut", 5, 3, 0, f(-2.5f), {0xFFFE}, 1},
        {"float -0.5 to U16 is invalid", 5, 1, 1, f(-0.5f), {0}, 0},
        {"float NaN to S32 is invalid", 5, 4, 1, f(std::nanf("")), {0, 0}, 0},
        {"float 70000 to U32", 5, 2, 0, f(70000.0f), {Lo(70000), Hi(70000)}, 1},
        {"the same type does nothing", 1, 1, 0, {5}, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        sim->Load({ShowPf(Convert(c.from, c.to, c.round))});
        for (size_t k = 0; k < c.source.size(); ++k)
            sim->Set(R, 100 + static_cast<uint32_t>(k), c.source[k]);
        // R200 and R201 start as 0xAAAA, so any write, even of 0, shows.
        sim->Set(R, 200, 0xAAAA);
        sim->Set(R, 201, 0xAAAA);
        sim->Pass();
        // Converting to the same type writes nothing, and the flow check is skipped for that case.
        if (c.from == c.to) {
            EXPECT_EQ(sim->Get(R, 200), 0xAAAA);
            continue;
        }
        for (size_t k = 0; k < c.expect.size(); ++k)
            EXPECT_EQ(sim->Get(R, 200 + static_cast<uint32_t>(k)), c.expect[k]) << "word " << k;
        EXPECT_EQ(sim->Get(R, 50), c.flow);
    }
}

TEST(MoveTest, TextConversions)
{
    struct Case {
        const char* name;
        uint8_t from, to;
        std::string text;      ///< source text (from 7) or expected text (to 7)
        uint16_t value;        ///< source value (to 7) or expected value (from 7)
        uint16_t flow;
    };
    // Type 7 is text. Parsing takes the leading digits, so 123abc gives 123, and text with no
    // digit is invalid. -5 goes into U16 as 0xFFFB but is refused for U32, and 40000 is out of
    // range for S16. 0xFFD6 is -42 as S16.
    const std::vector<Case> cases = {
        {"123abc to S16", 7, 3, "123abc", 123, 1},
        {"abc to S16 is invalid", 7, 3, "abc", 0, 0},
        {"-5 to U16 is its two's complement", 7, 1, "-5", 0xFFFB, 1},
        {"-5 to U32 is invalid", 7, 2, "-5", 0, 0},
        {"40000 to S16 is invalid", 7, 3, "40000", 0, 0},
        {"S16 -42 as text", 3, 7, "-42", 0xFFD6, 1},
        {"U16 65535 as text", 1, 7, "65535", 65535, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        // A text source takes its word index from bytes 6-7: 100 here too.
        sim->Load({ShowPf(Convert(c.from, c.to))});
        // A text source is written as characters, a number as one word.
        if (c.from == 7)
            PutText(*sim, 100, c.text);
        else
            sim->Set(R, 100, c.value);
        sim->Pass();
        if (c.from == 7)
            EXPECT_EQ(sim->Get(R, 200), c.value);
        else
            EXPECT_EQ(GetText(*sim, 200, c.text.size()), c.text);
        EXPECT_EQ(sim->Get(R, 50), c.flow);
    }
}

TEST(MoveTest, FormatConversionAndBits)
{
    struct Case {
        const char* name;
        uint8_t operation;
        uint16_t in, out;
    };
    // Binary to Gray is n XOR n >> 1, so 5 gives 7. Gray to binary XORs every higher bit in, so a
    // lone top bit fills all 16. 65535 has five decimal digits and only the lower four, 5535, fit.
    // 0x1A counts as 1 × 10 + 10 = 20. Operation 9 copies.
    const std::vector<Case> cases = {
        {"binary to Gray", 0, 5, 7},    {"Gray to binary", 1, 7, 5},       {"Gray to binary, top bit", 1, 0x8000, 0xFFFF},
        {"binary to BCD", 2, 1234, 0x1234}, {"a fifth digit falls out", 2, 65535, 0x5535},
        {"BCD to binary", 3, 0x1234, 1234}, {"a digit above 9 counts as itself", 3, 0x1A, 20},
        {"another operation copies", 9, 77, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        // Operation at 2, area R at 3, source index at 4-5, destination index at 6-7 and
        // destination area at 8.
        sim->Load({{RungImage({Rec().U8(2, c.operation).U8(3, R).B16(4, 100).B16(6, 200).U8(8, R).Make(OP_FORMAT_CONVERSION)})}});
        sim->Set(R, 100, c.in);
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 200), c.out);
    }

    // Pack: source at 2-3, areas at 4 and 5, destination at 6-7, N at 8, first bit at 9. Nonzero
    // words count as 1, so R100-R103 give 1, 0, 1, 0 in bits 2-5 of 0xFFFF: 0xFFC3 | 0x14 =
    // 0xFFD7, with the other bits kept. Unpack from bit 14 with N = 3 takes bits 14 and 15 of
    // 0x4000, which are 1 and 0, and writes 0 for the third over the 9 in R202.
    RunScripts({
        {"pack N = 4 from bit 2", {{RungImage({Rec().B16(2, 100).U8(4, R).U8(5, R).B16(6, 200).U8(8, 4).U8(9, 2).Make(OP_PACK_BITS)})}},
         {{10, {{R, 100, 1}, {R, 101, 0}, {R, 102, 5}, {R, 103, 0}, {R, 200, 0xFFFF}}, {{R, 200, 0xFFD7}}}}},
        {"unpack from bit 14 reads 0 past bit 15", {{RungImage({Rec().B16(2, 100).U8(4, R).U8(5, R).B16(6, 200).U8(8, 3).U8(9, 14).Make(OP_UNPACK_BITS)})}},
         {{10, {{R, 100, 0x4000}, {R, 202, 9}}, {{R, 200, 1}, {R, 201, 0}, {R, 202, 0}}}}},
    });
}

// ---- strings ----

Bytes StringBlock(uint16_t operation, uint16_t n, uint16_t dest = 200)
{
    // Operation at 2-3, areas at 5 and 7, source index at 8-9, second index at 10-11 and byte
    // count at 12-13.
    return Rec().B16(2, operation).U8(5, R).U8(7, R).B16(8, 100).B16(10, dest).B16(12, n).Make(OP_STRING_BLOCK);
}

TEST(StringTest, BlockCopyCompareAndLength)
{
    struct Case {
        const char* name;
        Bytes element;
        std::vector<uint16_t> source, dest;
        uint16_t r200, flow;
    };
    // Operation 2 counts up to the zero byte: ABC gives 3, and AB, whose zero lies in R101, gives
    // 2. Compare results show only as flow; R200 is not written in those cases.
    const std::vector<Case> cases = {
        {"length of ABC", StringBlock(2, 0), {0x4142, 0x4300}, {}, 3, 1},
        {"length of AB", StringBlock(2, 0), {0x4142, 0x0000}, {}, 2, 1},
        {"compare with N = 0", StringBlock(1, 0, 101), {1, 2}, {}, 0, 1},
        {"compare of equal bytes", StringBlock(1, 3, 102), {0x4142, 0x4400, 0x4142, 0x9900}, {}, 0, 1},
        {"compare of unequal bytes", StringBlock(1, 4, 102), {0x4142, 0x4400, 0x4142, 0x9900}, {}, 0, 0},
        {"copy of 3 bytes keeps the fourth", StringBlock(0, 3), {0x4142, 0x4344}, {0, 0x7777}, 0x4142, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        sim->Load({ShowPf(c.element)});
        for (size_t k = 0; k < c.source.size(); ++k)
            sim->Set(R, 100 + static_cast<uint32_t>(k), c.source[k]);
        for (size_t k = 0; k < c.dest.size(); ++k)
            sim->Set(R, 200 + static_cast<uint32_t>(k), c.dest[k]);
        sim->Pass();
        EXPECT_EQ(sim->Get(R, 200), c.r200);
        // Only the copy case presets destination words. Its R201 check shows one 0x77 byte of the
        // preset surviving next to the single byte copied.
        if (!c.dest.empty()) {
            EXPECT_EQ(sim->Get(R, 201), 0x7744);
        }
        EXPECT_EQ(sim->Get(R, 50), c.flow);
    }
}

/// Unpack of the text at R100 into fields {type, characters, destination R word}.
Bytes Unpack(const std::vector<std::array<uint32_t, 3>>& fields)
{
    Rec r;
    // Destination area at 4, field count at 5 and source index at 6-7. Each field takes 8 bytes
    // from 8: type, characters, destination area at +3 and destination word at +4-5.
    r.U8(4, R).U8(5, static_cast<uint32_t>(fields.size())).B16(6, 100);
    for (size_t k = 0; k < fields.size(); ++k)
        r.U8(8 + 8 * k, fields[k][0]).U8(9 + 8 * k, fields[k][1]).U8(11 + 8 * k, R).B16(12 + 8 * k, fields[k][2]);
    // Two zero bytes follow the last field.
    r.Grow(8 + 8 * fields.size() + 2);
    return r.Make(OP_STRING_UNPACK);
}

struct PackField {
    uint8_t type, kind, chars, width, decimals, alignment;
    uint32_t value;
};
/// Pack of fields into the text at R200.
Bytes Pack(const std::vector<PackField>& fields)
{
    Rec r;
    // Each field takes 12 bytes from 8: type, kind at +2, characters at +3, width at +4, decimals
    // at +5, alignment at +6, and the value or word index at +8-11. Four zero bytes follow the
    // last field.
    r.U8(4, R).U8(5, static_cast<uint32_t>(fields.size())).B16(6, 200);
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto& f = fields[k];
        const size_t at = 8 + 12 * k;
        r.U8(at, f.type).U8(at + 2, f.kind).U8(at + 3, f.chars).U8(at + 4, f.width).U8(at + 5, f.decimals);
        r.U8(at + 6, f.alignment).B32(at + 8, f.value);
    }
    r.Grow(8 + 12 * fields.size() + 4);
    return r.Make(OP_STRING_PACK);
}

TEST(StringTest, UnpackAndPack)
{
    {
        SCOPED_TRACE("unpack 12ABC into a number and a text");
        Sim sim;
        // Two characters of 12ABC become the number 12 in R300, and three become a text in R310
        // with a closing zero.
        sim.Load({ShowPf(Unpack({{1, 2, 300}, {7, 3, 310}}))});
        PutText(sim, 100, "12ABC");
        sim.Pass();
        EXPECT_EQ(sim.Get(R, 300), 12);
        EXPECT_EQ(GetText(sim, 310, 4), std::string("ABC") + '\0');
        EXPECT_EQ(sim.Get(R, 50), 1);
    }
    {
        SCOPED_TRACE("a field that does not parse stores 0 and the next still runs; floats keep their layout");
        Sim sim;
        // xy does not parse as S16, so R300 loses its 9 and the flow ends at 0. The one-character
        // field takes the '-', so the float field reads 2.5 into R310 and R311, high word first.
        sim.Load({ShowPf(Unpack({{3, 2, 300}, {6, 1, 0}, {5, 3, 310}}))});
        sim.Set(R, 300, 9);
        PutText(sim, 100, "xy-2.5");
        sim.Pass();
        EXPECT_EQ(sim.Get(R, 300), 0);
        EXPECT_EQ(sim.Get(R, 310), Hi(Bits(2.5f)));
        EXPECT_EQ(sim.Get(R, 311), Lo(Bits(2.5f)));
        EXPECT_EQ(sim.Get(R, 50), 0);
    }
    struct Case {
        const char* name;
        std::vector<PackField> fields;
        std::string text;
    };
    // Alignment 0 pads with zeros and 1 with blanks in front; 2 pads behind, so -10 in four
    // characters is '-10 '. The 40 expected characters of the last case hold the first
    // 30-character field whole and only 10 of the second.
    const std::vector<Case> cases = {
        {"U16 7, width 3, zeros", {{1, 0xFF, 3, 3, 0, 0, 7}}, "007"},
        {"U16 7, width 3, blanks in front", {{1, 0xFF, 3, 3, 0, 1, 7}}, "  7"},
        {"a short field padded with blanks, then a text", {{3, 0xFF, 4, 0, 0, 2, 0xFFFFFFF6}, {7, R, 2, 0, 0, 0, 100}}, "-10 OK"},
        {"fields past the limit cut the last one", {{7, R, 30, 0, 0, 0, 100}, {7, R, 30, 0, 0, 0, 100}},
         std::string("OK") + std::string(28, ' ') + "OK" + std::string(8, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim;
        sim.Load({{RungImage({Pack(c.fields)})}});
        // Every text field reads OK from R100.
        PutText(sim, 100, "OK");
        sim.Pass();
        EXPECT_EQ(GetText(sim, 200, c.text.size()), c.text);
        if (c.text.size() % 2 == 1) {  // an odd last character lies in the high byte, as any text
            EXPECT_EQ(sim.Get(R, 200 + static_cast<uint32_t>(c.text.size() / 2)) & 0xFF, 0);
        }
    }
}

// ---- process instructions ----

/// An output reference: bit byte, type, index at the given offsets.
Rec& Out(Rec& r, size_t bitAt, size_t typeAt, size_t indexAt, uint32_t index, int bit = -1)
{
    // A bit reference stores 0x80 together with the bit number; with bit below 0 the byte stays 0
    // and the whole word is used.
    return r.U8(bitAt, bit >= 0 ? 0x80 | bit : 0).U8(typeAt, R).B16(indexAt, index);
}

TEST(ProcessTest, ThreeWayCompareAndAlarmLimits)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint32_t a, b;
        std::array<uint16_t, 3> gel;  ///< greater, equal, less
    };
    const std::vector<Case> cases = {
        {"greater", dtype::U16, 5, 3, {1, 0, 0}},       {"equal", dtype::U16, 3, 3, {0, 1, 0}},
        {"less", dtype::U16, 2, 3, {0, 0, 1}},          {"signed less", dtype::S16, 0xFFFF, 3, {0, 0, 1}},
        {"unsigned greater", dtype::U16, 0xFFFF, 3, {1, 0, 0}}, {"NaN counts as less", dtype::Float, Bits(std::nanf("")), 0, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rec r;
        // 0xFF at 4 and 6 marks A and B as constants, taken from 16 and 20. Greater, equal and
        // less go to R0 bits 0, 1 and 2.
        r.U8(2, c.type).U8(4, 0xFF).B32(16, c.a).U8(6, 0xFF).B32(20, c.b);
        Out(r, 7, 8, 24, 0, 0);
        Out(r, 9, 10, 26, 0, 1);
        Out(r, 11, 12, 28, 0, 2);
        Sim sim;
        sim.Load({{RungImage({r.Make(OP_THREE_WAY_COMPARE)})}});
        // All three bits start set, so each false output must be cleared.
        sim.Set(R, 0, 0x07);
        sim.Pass();
        // 0xFFFF is -1 as S16 but 65535 as U16, and a NaN compares as less.
        EXPECT_EQ(sim.Get(R, 0), c.gel[0] | c.gel[1] << 1 | c.gel[2] << 2);
    }

    // Limits 10 < 20 < 80 < 90; outputs high-high, high, low, low-low in R0 bits 0-3.
    const std::vector<std::pair<uint32_t, uint16_t>> alarms = {{95, 0b0011}, {85, 0b0010}, {50, 0}, {15, 0b0100}, {5, 0b1100}};
    // 95 lies above both 90 and 80, so high-high and high are set (0b0011); 5 lies below both 20
    // and 10 (0b1100).
    for (const auto& [value, bits] : alarms) {
        SCOPED_TRACE(value);
        Rec r;
        // Input R10 at 24-27, then constant limits in the order 90, 80, 20, 10.
        r.U8(2, dtype::U16).U8(4, R).B32(24, 10).U8(6, 0xFF).B32(28, 90).U8(8, 0xFF).B32(32, 80);
        r.U8(10, 0xFF).B32(36, 20).U8(12, 0xFF).B32(40, 10);
        Out(r, 13, 14, 44, 0, 0);
        Out(r, 15, 16, 46, 0, 1);
        Out(r, 17, 18, 48, 0, 2);
        Out(r, 19, 20, 50, 0, 3);
        Sim sim;
        sim.Load({{RungImage({r.Make(OP_ALARM_LIMITS)})}});
        sim.Set(R, 10, static_cast<uint16_t>(value));
        // Bits 4-7 preset in R0 must stay as they are.
        sim.Set(R, 0, 0xF0);
        sim.Pass();
        EXPECT_EQ(sim.Get(R, 0), 0xF0 | bits);
    }
}

TEST(ProcessTest, ScalingMinMaxAndChangeOfValue)
{
    // Type at 2, then constants for the input, the input range and the output range at 16, 20, 24,
    // 28 and 32, and output R200 at 36.
    const auto linear = [](uint8_t type, uint32_t in, uint32_t inMin, uint32_t inMax, uint32_t outMin, uint32_t outMax) {
        Rec r;
        r.U8(2, type).U8(4, 0xFF).B32(16, in).U8(6, 0xFF).B32(20, inMin).U8(8, 0xFF).B32(24, inMax);
        r.U8(10, 0xFF).B32(28, outMin).U8(12, 0xFF).B32(32, outMax).U8(14, R).B16(36, 200);
        return r.Make(OP_LINEAR_SCALING);
    };
    Rec nonlinear;
    // U16, three points, input R100 and output R200. Each point takes 12 bytes from 16, with
    // constant flags at +1 and +3, x at +4 and y at +8.
    nonlinear.U8(2, dtype::U16).U8(3, 3).U8(5, R).B32(8, 100).U8(7, R).B16(12, 200);
    // Input 15 lies halfway from (10, 100) to (20, 1100), giving 600; input 5 lies halfway from
    // (0, 0) to (10, 100), giving 50.
    const uint32_t points[3][2] = {{0, 0}, {10, 100}, {20, 1100}};
    for (size_t i = 0; i < 3; ++i)
        nonlinear.U8(16 + 12 * i + 1, 0xFF).U8(16 + 12 * i + 3, 0xFF).B32(16 + 12 * i + 4, points[i][0]).B32(16 + 12 * i + 8, points[i][1]);
    nonlinear.Grow(16 + 36 + 2);

    Rec minmax;
    // S16 input R100, minimum R201, maximum R202, reset from bit 0 of R110. With reset held both
    // take 5; released, -2 lowers only the minimum and 9 raises only the maximum; held again, both
    // become 3.
    minmax.U8(2, dtype::S16).U8(4, R).B16(12, 100).U8(6, R).B16(14, 201).U8(8, R).B16(16, 202);
    Out(minmax, 9, 10, 18, 110, 0);

    Rec change;
    // U16 over a constant period of 2 on the seconds base, input R100 and result R200. R101-R103
    // change as it runs: the first scan stores the sample 10, after 1 s only R102 moves, and at 2
    // s R200 gets 17 - 10 = 7 and 17 becomes the new sample.
    change.U8(2, dtype::U16).U8(3, TimeBaseSeconds).U8(5, 0xFF).B32(12, 2).U8(7, R).B16(16, 100).U8(9, R).B16(18, 200);

    // 50 of 0..100 maps to 500. 1 of 0..3 is 0.33 and rounds to 0, while 3 of 0..6 is exactly 0.5
    // and rounds up to 1. 25 on the reversed range 100..0 is three quarters of the way, 750. The
    // empty range 7..7 stores 0 over the 9 and gives no flow. Float 0.5 of 0..1 maps to 15 in
    // 10..20.
    RunScripts({
        {"50 of 0..100 to 0..1000", {ShowPf(linear(dtype::U16, 50, 0, 100, 0, 1000))}, {{10, {}, {{R, 200, 500}, {R, 50, 1}}}}},
        {"rounding half up", {ShowPf(linear(dtype::U16, 1, 0, 3, 0, 1))}, {{10, {}, {{R, 200, 0}}}}},
        {"rounding half up, the half", {ShowPf(linear(dtype::U16, 3, 0, 6, 0, 1))}, {{10, {}, {{R, 200, 1}}}}},
        {"a reversed input range", {ShowPf(linear(dtype::U16, 25, 100, 0, 0, 1000))}, {{10, {}, {{R, 200, 750}}}}},
        {"an empty input range", {ShowPf(linear(dtype::U16, 5, 7, 7, 0, 1000))}, {{10, {{R, 200, 9}}, {{R, 200, 0}, {R, 50, 0}}}}},
        {"float scaling", {{RungImage({linear(dtype::Float, Bits(0.5f), Bits(0.0f), Bits(1.0f), Bits(10.0f), Bits(20.0f))})}},
         {{10, {}, {{R, 200, Hi(Bits(15.0f))}, {R, 201, Lo(Bits(15.0f))}}}}},
        {"non-linear between the second and third point", {{RungImage({nonlinear.Make(OP_NONLINEAR_SCALING)})}},
         {{10, {{R, 100, 15}}, {{R, 200, 600}}}, {10, {{R, 100, 5}}, {{R, 200, 50}}}}},
        {"min and max follow the input; reset held keeps them equal to it", {{RungImage({minmax.Make(OP_MIN_MAX)})}},
         {{10, {{R, 110, 1}, {R, 100, 5}}, {{R, 201, 5}, {R, 202, 5}}},
          {10, {{R, 110, 0}, {R, 100, 0xFFFE}}, {{R, 201, 0xFFFE}, {R, 202, 5}}},
          {10, {{R, 100, 9}}, {{R, 201, 0xFFFE}, {R, 202, 9}}},
          {10, {{R, 110, 1}, {R, 100, 3}}, {{R, 201, 3}, {R, 202, 3}}}}},
        {"change of value per 2 s", {{RungImage({change.Make(OP_RATE_OF_CHANGE)})}},
         {{10, {{R, 100, 10}}, {{R, 101, 1}, {R, 103, 10}}},
          {1000, {{R, 100, 14}}, {{R, 200, 0}, {R, 102, 1}}},
          {1000, {{R, 100, 17}}, {{R, 200, 7}, {R, 102, 0}, {R, 103, 17}}}}},
    });
}

TEST(ProcessTest, RampFlasherAndDrum)
{
    Rec ramp;
    ramp.U8(2, dtype::U16).U8(4, 0xFF).B32(20, 30).U8(6, 0xFF).B32(24, 0).U8(8, 0xFF).B32(28, 10);
    ramp.U8(10, 0xFF).B32(32, 1).U8(14, R).B16(40, 100).U8(17, TimeBaseSeconds);
    // With flow from R9, R100 starts at 0 and rises by 10 each second up to the constant 30. R110
    // is set one period after R100 arrives. Taking the flow away clears R101 but leaves R110 set.
    Out(ramp, 15, 16, 42, 110);

    Rec flasher;
    // Five 100 ms units make the 500 ms half period. R110 is the output and R100 a working word,
    // which reads 3 after the first scan; without flow both return to 0.
    flasher.U8(3, TimeBase100Ms).U8(5, 0xFF).B32(12, 5).U8(9, R).B16(18, 100);
    Out(flasher, 6, 7, 16, 110);

    RunScripts({
        {"a ramp steps once per period up to its target", {{RungImage({Point(INST_LDA, R, 9), ramp.Make(OP_RAMP)})}},
         {{10, {{R, 9, 1}}, {{R, 101, 1}, {R, 100, 0}}},
          {1000, {}, {{R, 100, 10}, {R, 110, 0}}},
          {1000, {}, {{R, 100, 20}}},
          {1000, {}, {{R, 100, 30}, {R, 110, 0}}},
          {1000, {}, {{R, 100, 30}, {R, 110, 1}}},
          {10, {{R, 9, 0}}, {{R, 101, 0}, {R, 110, 1}}}}},
        {"a flasher of 5 x 100 ms toggles every 500 ms and goes off without flow",
         {{RungImage({Point(INST_LDA, R, 9), flasher.Make(OP_FLASHER)})}},
         {{10, {{R, 9, 1}}, {{R, 110, 1}, {R, 100, 3}}},
          {100, {}, {{R, 110, 1}}, 4},
          {100, {}, {{R, 110, 0}}},
          {100, {}, {{R, 110, 0}}, 4},
          {100, {}, {{R, 110, 1}}},
          {10, {{R, 9, 0}}, {{R, 110, 0}, {R, 100, 0}}}}},
    });

    // Three steps of 1 s on the seconds base; outputs R0 bits 0-2 from patterns 1, 2, 4; complete in R50.
    Rec drum;
    // Reset input R90, step number R91, R92 loaded with a step's time on a jog, and jog input R93.
    drum.U8(2, 0).U8(3, R).B16(4, 90).U8(6, R).B16(8, 91).U8(7, R).B16(10, 92).U8(12, 0).U8(13, R).B16(14, 93);
    drum.U8(16, TimeBaseSeconds).U8(17, 3).U8(18, 3);
    // Outputs are word operands here: R20, R21, R22.
    for (size_t i = 0; i < 3; ++i)
        drum.B16(20 + 4 * i, R).B16(22 + 4 * i, static_cast<uint32_t>(20 + i));
    // Each step entry holds its time, 1, and its pattern 1, 2 or 4, so one of R20-R22 is on per
    // step.
    for (size_t s = 0; s < 3; ++s)
        drum.B16(32 + 4 * s, 1).B16(34 + 4 * s, 1u << s);
    drum.Grow(32 + 12 + 2);
    const Bytes drumElement = drum.Make(OP_DRUM);
    Sim sim;
    sim.Load({{RungImage({drumElement, Point(INST_STA, R, 50)})}});
    sim.Pass(10);  // the first scan resets it to the preset step
    EXPECT_EQ(sim.Get(R, 91), 0);
    EXPECT_EQ(sim.Get(R, 20), 1);
    // After 1 s the drum is on step 1: R21 is on and R20 is off.
    sim.Pass(1000);
    EXPECT_EQ(sim.Get(R, 91), 1);
    EXPECT_EQ(sim.Get(R, 21), 1);
    EXPECT_EQ(sim.Get(R, 20), 0);
    sim.Pass(1000);
    EXPECT_EQ(sim.Get(R, 91), 2);
    EXPECT_EQ(sim.Get(R, 50), 0);
    // The last step holds, and only after its own second does R50 report completion.
    sim.Pass(1000);
    EXPECT_EQ(sim.Get(R, 91), 2);
    EXPECT_EQ(sim.Get(R, 50), 1);
    // A reset puts it back; a jog edge advances one step at once and loads that step's time.
    sim.Set(R, 90, 1);
    // With R90 set, the step goes back to 0.
    sim.Pass(10);
    EXPECT_EQ(sim.Get(R, 91), 0);
    sim.Set(R, 90, 0);
    sim.Pass(10);
    // A rising R93 moves to step 1 within the same scan and loads that step's 1 s into R92.
    sim.Set(R, 93, 1);
    sim.Pass(10);
    EXPECT_EQ(sim.Get(R, 91), 1);
    EXPECT_EQ(sim.Get(R, 92), 1);
    sim.Pass(10);
    EXPECT_EQ(sim.Get(R, 91), 1);  // the jog held is no new edge
}

TEST(ProcessTest, UserDefinedFaults)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "a fault that stops" : "a fault that only reports");
        Rec r;
        // Two conditions; code word R200, output R201, reset from bit 0 of R202, and the stop flag
        // at 9. Each condition takes 16 bytes from 16: type, comparison, source area and index, a
        // constant, and the code at +12.
        r.U8(2, 2).U8(4, R).B16(10, 200).U8(6, R).B16(12, 201).U8(7, 0x80).U8(8, R).B16(14, 202).U8(9, stop ? 1 : 0);
        // Condition 1: R100 > 50 gives code 1; condition 2: R101 = 3 gives code 4.
        r.U8(16, dtype::U16).U8(17, 4).U8(19, R).B16(22, 100).U8(21, 0xFF).B32(24, 50).B16(28, 1);
        r.U8(32, dtype::U16).U8(33, 1).U8(35, R).B16(38, 101).U8(37, 0xFF).B32(40, 3).B16(44, 4);
        r.Grow(50);
        Sim sim;
        sim.Load({{RungImage({r.Make(OP_USER_FAULTS), Increment(R, 60)})}});
        sim.Set(R, 100, 60);
        sim.Set(R, 101, 3);
        sim.Pass();
        EXPECT_EQ(sim.Get(R, 201), 1);
        // When faults only report, both conditions hold and their codes combine, 1 | 4 = 5. A
        // stopping fault halts at the first condition, so R200 keeps 1 and the Increment after it
        // never runs.
        EXPECT_EQ(sim.Get(R, 200), stop ? 1 : 5);
        EXPECT_EQ(sim.Get(R, 60), stop ? 0 : 1);
        EXPECT_EQ(sim.Running(), !stop);
        // Only the stopping fault reports code 112 and puts 0x80 in the fault word.
        EXPECT_EQ(sim.State().errors.Code() == 112, stop);
        EXPECT_EQ(sim.Get(mem::SR, sys::SR_FaultWord), stop ? 0x80 : 0);
        if (stop)
            continue;
        sim.Set(R, 202, 1);  // the reset input clears output and code
        sim.Set(R, 100, 0);
        sim.Set(R, 101, 0);
        sim.Pass();
        // With the reset bit set and neither condition true, output and code both return to 0.
        EXPECT_EQ(sim.Get(R, 201), 0);
        EXPECT_EQ(sim.Get(R, 200), 0);
    }
}

}  // namespace
