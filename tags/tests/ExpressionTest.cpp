/*
 * Tests the expression pipeline from text to PLC bytes. Texts parse into token lists, and tokens
 * render as plain and coloured text. They compile to infix code words, convert between infix and
 * postfix, and are written in the byte order the PLC reads. The helpers chain these steps, so an
 * EXPECT that fails inside Parse, InfixCode or Postfix reports the text under test. Further tests
 * cover lexing, validation results and size limits, counting of tag uses, and renaming and
 * renumbering in tag records. Several tests also check the fixture's message list to prove that a
 * failure stayed silent.
 */
#include "TagTestFixture.h"

#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/Expression.h"
#include "tags/ExpressionCode.h"
#include "tags/ExpressionParser.h"
#include "tags/TagsStrings.h"

namespace {

using Words = std::vector<uint16_t>;

// Keeps only the token codes, so comparisons ignore tag IDs, texts and values.
std::vector<int32_t> Codes(const CExpressionTokenList& tokens)
{
    std::vector<int32_t> codes;
    for (const COpratOprand& token : tokens)
        codes.push_back(token.m_nCode);
    return codes;
}

CExpressionTokenList Parse(const std::string& text)
{
    CExpressionTokenList tokens;
    std::string error;
    // EXPECT rather than ASSERT lets the test go on with whatever was parsed, and the failure
    // names the text and the parser's error.
    EXPECT_EQ(ParseImportedExpression(tokens, text, &error), EXPR_IMPORT_PARSED) << text << ": " << error;
    return tokens;
}

/// Tag references get IDs by their name: A 1, B 2, C 3, others 5.
CExpressionTokenList ParseWithIds(const std::string& text)
{
    CExpressionTokenList tokens = Parse(text);
    // IDs matter because the code forms store a tag reference as its ID word: "[[X]]" becomes 26
    // 5.
    for (COpratOprand& token : tokens)
        if (token.m_nCode == EXPR_TAG)
            token.m_nTagId = token.m_strTagName == "A" ? 1 : token.m_strTagName == "B" ? 2
                             : token.m_strTagName == "C" ? 3 : 5;
    return tokens;
}

Words InfixCode(const CExpressionTokenList& tokens)
{
    Words words;
    EXPECT_TRUE(ExpressionTokensToCode(tokens, words));
    // The token code carries no terminator; the 0 word added here is what the converters require,
    // as the "no terminator" case shows.
    words.push_back(EXPR_END);
    return words;
}

Words Postfix(const Words& infix)
{
    Words out;
    // 300 is the output bound in words, far above any program in these tests.
    EXPECT_EQ(InfixToPostfixCode(infix, out, 300), EXPR_CODE_OK);
    return out;
}

class ExpressionTest : public TagTest {};

TEST_F(ExpressionTest, ConditionalRendersInBothForms)
{
    CExpressionTokenList tokens = ParseWithIds("IF ([[A]] > 5) THEN 1 ELSE 2 ENDIF");
    // One code per token: IF 37, ( 1, tag 26, > 16, constant 27, ) 2, THEN 38, ELSE 39, ENDIF 40.
    EXPECT_EQ(Codes(tokens), (std::vector<int32_t>{37, 1, 26, 16, 27, 2, 38, 27, 39, 27, 40}));
    std::vector<CExpressionTextRun> runs;
    std::string text;
    ExpressionToText(tokens, &runs, &text);
    // The display form shows tag names without brackets and breaks after THEN and ELSE; the plain
    // form keeps [[ ]] and has no breaks.
    EXPECT_EQ(text, "IF(A>5)THEN\r\n1ELSE\r\n2ENDIF");
    EXPECT_EQ(ExpressionToPlainText(tokens), "IF([[A]]>5)THEN1ELSE2ENDIF");
    ASSERT_EQ(runs.size(), 11u);
    EXPECT_EQ(runs[0].colour, 0xFF0000u);  // keywords blue
    EXPECT_EQ(runs[2].text, "A");
    EXPECT_EQ(runs[2].colour, 0x0000FFu);  // tags red
    EXPECT_EQ(runs[3].colour, 0u);
    EXPECT_EQ(runs[6].text, "THEN\r\n");

    // The editor's coloured text parses back into the same tokens.
    std::string coloured;
    std::vector<uint32_t> colours;
    // Colours are per character: each run's colour is repeated over the length of its text, which
    // is how ParseColouredExpression tells tag names from other text.
    for (const CExpressionTextRun& run : runs) {
        coloured += run.text;
        colours.insert(colours.end(), run.text.size(), run.colour);
    }
    CTagDialogUtilities tags;
    AddTag(tags.LocalTags(), 1, "A", UNSIGNED_INT_16);
    CExpressionTokenList parsed;
    // "A" is looked up by name in the local tags, which supplies its ID and data type.
    ASSERT_TRUE(ParseColouredExpression(parsed, coloured, colours, tags));
    EXPECT_EQ(Codes(parsed), Codes(tokens));
    EXPECT_EQ(parsed[2].m_nTagId, 1u);
    EXPECT_EQ(parsed[2].m_nDataType, UNSIGNED_INT_16);

    coloured = "B+1";
    // "B" is coloured as a tag but is missing from the list, so parsing fails with one message.
    colours = {0x0000FF, 0, 0};
    EXPECT_FALSE(ParseColouredExpression(parsed, coloured, colours, tags));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Illegal token: tag name \" B \" not found");
}

TEST_F(ExpressionTest, EmptyExpression)
{
    const CExpressionTokenList tokens;
    std::string text = "old";
    // A null run list is allowed, and an empty token list clears the old text.
    ExpressionToText(tokens, nullptr, &text);
    EXPECT_EQ(text, "");
    int operators = 0;
    int operands = 0;
    EXPECT_TRUE(CountExpressionTokens(tokens, &operators, &operands));
    EXPECT_EQ(operators + operands, 0);
    const Words infix = InfixCode(tokens);
    // Even an empty expression compiles to a single terminator word, which PLC order writes as two
    // zero bytes.
    EXPECT_EQ(infix, Words{0});
    EXPECT_EQ(Postfix(infix), Words{0});
    Words back;
    EXPECT_EQ(PostfixToInfixCode(Words{0}, back, 300), EXPR_CODE_OK);
    EXPECT_EQ(back, Words{0});
    Words plc;
    EXPECT_TRUE(ExpressionCodeToPlcOrder(Words{0}, plc));
    EXPECT_EQ(PlcOrderBytes(plc), (std::vector<uint8_t>{0, 0}));
    CExpressionTokenList none;
    std::string error;
    EXPECT_EQ(ParseImportedExpression(none, "  \r\n ", &error), EXPR_IMPORT_EMPTY);
}

TEST_F(ExpressionTest, CodeFormsOfTheConditional)
{
    const CExpressionTokenList tokens = ParseWithIds("IF [[X]] THEN 1 ELSE 2 ENDIF");
    const Words infix = InfixCode(tokens);
    // The tag with ID 5 follows IF directly, since this text has no parentheses.
    EXPECT_EQ(infix, (Words{37, 26, 5, 38, 27, 1, 39, 27, 2, 40, 0}));
    const Words postfix = Postfix(infix);
    // Postfix inserts three words after IF that count from the IF word: 7 to the THEN branch's
    // first word (27), 10 to the ELSE branch's, and 13 to the word after ENDIF.
    EXPECT_EQ(postfix, (Words{37, 7, 10, 13, 26, 5, 38, 27, 1, 39, 27, 2, 40, 0}));
    Words back;
    size_t consumed = 0;
    size_t written = 0;
    // The terminator is counted on both sides, so consumed and written equal the full lengths.
    EXPECT_EQ(PostfixToInfixCode(postfix, back, 300, &consumed, &written), EXPR_CODE_OK);
    EXPECT_EQ(back, infix);
    EXPECT_EQ(consumed, postfix.size());
    EXPECT_EQ(written, infix.size());

    CExpressionTokenList rebuilt;
    ASSERT_TRUE(ExpressionCodeToTokens(rebuilt, back));
    EXPECT_EQ(Codes(rebuilt), Codes(tokens));
    // The ID comes from the code word; index 1 is the tag that follows IF.
    EXPECT_EQ(rebuilt[1].m_nTagId, 5u);
    EXPECT_EQ(rebuilt[3].m_strText, "1");
}

TEST_F(ExpressionTest, PostfixConversionRoundTrips)
{
    struct Case { const char* text; Words postfix; };
    // Precedence shows in the postfix order: "[[A]]+[[B]]*[[C]]" becomes A B C * +, that is 26 1
    // 26 2 26 3 8 10. Subtraction groups left to right, and parentheses keep their 1 and 2 words
    // around the group they enclose. In "[[A]]<<2>=[[B]]%$1F", << (12) and % (7) both bind tighter
    // than >= (17).
    const Case cases[] = {
        {"[[A]]+[[B]]*[[C]]", {26, 1, 26, 2, 26, 3, 8, 10, 0}},
        {"([[A]]+[[B]])*[[C]]", {1, 26, 1, 26, 2, 10, 2, 26, 3, 8, 0}},
        {"[[A]]-[[B]]-[[C]]", {26, 1, 26, 2, 11, 26, 3, 11, 0}},
        {"-([[A]]+[[B]])", {1, 26, 1, 26, 2, 10, 2, 5, 0}},
        {"~[[A]]&&![[B]]||?", {26, 1, 3, 26, 2, 4, 23, 36, 24, 0}},
        {"[[A]]<<2>=[[B]]%$1F", {26, 1, 27, 2, 12, 26, 2, 29, 0x1F, 7, 17, 0}},
        // A nested conditional's offsets count from its own IF word.
        {"IF [[A]] THEN IF [[B]] THEN 1 ELSE 2 ENDIF ELSE 3 ENDIF",
         {37, 7, 21, 24, 26, 1, 38, 37, 7, 10, 13, 26, 2, 38, 27, 1, 39, 27, 2, 40, 39, 27, 3, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Words infix = InfixCode(ParseWithIds(c.text));
        const Words postfix = Postfix(infix);
        EXPECT_EQ(postfix, c.postfix);
        Words back;
        EXPECT_EQ(PostfixToInfixCode(postfix, back, 300), EXPR_CODE_OK);
        EXPECT_EQ(back, infix);
    }
}

TEST_F(ExpressionTest, MalformedCodeFailsInsteadOfOverrunning)
{
    struct Case { const char* name; Words input; int infixResult; int postfixResult; };
    // Each bad program must end in a result code rather than a read past its end; 26 needs an ID
    // word after it, and 41 is beyond the known codes.
    const Case cases[] = {
        {"close without open", {26, 1, 2, 0}, EXPR_CODE_MALFORMED, EXPR_CODE_MALFORMED},
        {"open left at the end", {1, 26, 1, 0}, EXPR_CODE_MALFORMED, EXPR_CODE_MALFORMED},
        {"no terminator", {26, 1, 10, 26, 2}, EXPR_CODE_MALFORMED, EXPR_CODE_MALFORMED},
        {"value word missing", {26}, EXPR_CODE_MALFORMED, EXPR_CODE_MALFORMED},
        {"unknown code", {26, 1, 41, 0}, EXPR_CODE_UNKNOWN, EXPR_CODE_UNKNOWN},
        {"wrong branch terminator", {37, 26, 1, 39, 27, 1, 40, 27, 2, 40, 0}, EXPR_CODE_MALFORMED,
         EXPR_CODE_MALFORMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words out;
        EXPECT_EQ(InfixToPostfixCode(c.input, out, 300), c.infixResult);
        out.clear();
        EXPECT_EQ(PostfixToInfixCode(c.input, out, 300), c.postfixResult);
    }
    // Operators without operands in a postfix program.
    Words out;
    // A + (10) with nothing to act on fails, and so do two operands that are left over with no
    // operator.
    EXPECT_EQ(PostfixToInfixCode(Words{10, 0}, out, 300), EXPR_CODE_MALFORMED);
    EXPECT_EQ(PostfixToInfixCode(Words{26, 1, 26, 2, 0}, out, 300), EXPR_CODE_MALFORMED);
    // The output bound holds.
    const Words infix = InfixCode(ParseWithIds("[[A]]+[[B]]+[[C]]"));
    // A+B+C takes nine words in both forms, so a bound of eight must fail, and the output must not
    // grow past the bound.
    EXPECT_EQ(InfixToPostfixCode(infix, out, infix.size() - 1), EXPR_CODE_MALFORMED);
    EXPECT_LE(out.size(), infix.size() - 1);
    // None of these failures shows a message.
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ExpressionTest, ThirtyTwoBitConstantInPlcOrder)
{
    // The value needs more than 16 bits, so it lexes as a 32-bit hex constant (code 33).
    const CExpressionTokenList tokens = Parse("$12345678");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].m_nCode, EXPR_CONST_U32_HEX);
    const Words infix = InfixCode(tokens);
    // In code words the constant follows its code as the low word 0x5678, then the high word
    // 0x1234.
    EXPECT_EQ(infix, (Words{33, 0x5678, 0x1234, 0}));
    Words plc;
    ASSERT_TRUE(ExpressionCodeToPlcOrder(Postfix(infix), plc));
    const std::vector<uint8_t> bytes = PlcOrderBytes(plc);
    // PLC order puts each word high byte first and the high word of a 32-bit constant first: 0 33,
    // 12 34, 56 78, then the terminator 0 0.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 33, 0x12, 0x34, 0x56, 0x78, 0, 0}));

    plat::MemoryFile file(bytes);
    Words read;
    ASSERT_TRUE(ReadPlcExpressionCode(file, read));
    // For a lone constant, postfix and infix are the same words, so reading the bytes back gives
    // the infix.
    EXPECT_EQ(read, infix);

    // A conditional's offsets and a tag ID are single words, high byte first.
    const Words program = Postfix(InfixCode(ParseWithIds("IF [[X]] THEN 1 ELSE 2 ENDIF")));
    ASSERT_TRUE(ExpressionCodeToPlcOrder(program, plc));
    const std::vector<uint8_t> conditional = PlcOrderBytes(plc);
    EXPECT_EQ(std::vector<uint8_t>(conditional.begin(), conditional.begin() + 12),
              (std::vector<uint8_t>{0, 37, 0, 7, 0, 10, 0, 13, 0, 26, 0, 5}));
    // A tag code cut off before its ID fails silently; only the unknown code 50 shows the single
    // message checked below.
    plat::MemoryFile cut(std::vector<uint8_t>{0, 26, 0});
    EXPECT_FALSE(ReadPlcExpressionCode(cut, read));
    plat::MemoryFile unknown(std::vector<uint8_t>{0, 50, 0, 0});
    EXPECT_FALSE(ReadPlcExpressionCode(unknown, read));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Unknown token found");
}

TEST_F(ExpressionTest, NumberLexing)
{
    struct Case { const char* text; int32_t code; uint8_t dataType; ValueImage raw; const char* shown; };
    // "$FFFF" stays 16-bit, but five hex digits make "$0FFFF" 32-bit. "#177777" fits 16 bits and
    // "#200000" does not. Decimals take the first type that holds them: 32767 is signed 16, 32768
    // unsigned 16, 65536 signed 32, and 2147483648 unsigned 32. Raw images are least significant
    // first, so the float 1.5 (0x3FC00000) reads 00 00 C0 3F. A "$" in front of a number with a
    // point gives a float whose shown text loses the "$".
    const Case cases[] = {
        {"$FFFF", EXPR_CONST_U16_HEX, UNSIGNED_INT_16, {0xFF, 0xFF, 0, 0}, "$FFFF"},
        {"$0FFFF", EXPR_CONST_U32_HEX, UNSIGNED_INT_32, {0xFF, 0xFF, 0, 0}, "$0FFFF"},
        {"#177777", EXPR_CONST_U16_OCT, UNSIGNED_INT_16, {0xFF, 0xFF, 0, 0}, "#177777"},
        {"#200000", EXPR_CONST_U32_OCT, UNSIGNED_INT_32, {0, 0, 1, 0}, "#200000"},
        {"32767", EXPR_CONST_S16, SIGNED_INT_16, {0xFF, 0x7F, 0, 0}, "32767"},
        {"32768", EXPR_CONST_U16, UNSIGNED_INT_16, {0, 0x80, 0, 0}, "32768"},
        {"65536", EXPR_CONST_S32, SIGNED_INT_32, {0, 0, 1, 0}, "65536"},
        {"2147483648", EXPR_CONST_U32, UNSIGNED_INT_32, {0, 0, 0, 0x80}, "2147483648"},
        {"1.5", EXPR_CONST_FLOAT, FLOATING_PT_32, {0, 0, 0xC0, 0x3F}, "1.5"},
        {".5", EXPR_CONST_FLOAT, FLOATING_PT_32, {0, 0, 0, 0x3F}, ".5"},
        {"$1.5", EXPR_CONST_FLOAT, FLOATING_PT_32, {0, 0, 0xC0, 0x3F}, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CExpressionTokenList tokens = Parse(c.text);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].m_nCode, c.code);
        EXPECT_EQ(tokens[0].m_nDataType, c.dataType);
        EXPECT_EQ(tokens[0].m_value, c.raw);
        EXPECT_EQ(tokens[0].m_strText, c.shown);
    }
    struct Bad { const char* text; const char* error; };
    // Values that are too large are quoted without their prefix, and "#19" fails on its 9 with the
    // same message. A malformed word comes back as the error text itself. An unknown character
    // reports its 1-based position, so "@" is at position 5.
    const Bad bad[] = {
        {"4294967296", "Illegal Token: Token \" 4294967296 \" value exceeds max allowed value"},
        {"$123456789", "Illegal Token: Token \" 123456789 \" value exceeds max allowed value"},
        {"#19", "Illegal Token: Token \" 19 \" value exceeds max allowed value"},
        {"12AB", "12AB"},
        {"[[Level]", "[[Level"},
        {"1 + @", "Unknown character \"@\" at position 5"},
        {"ELSX", "ELSX"},
        {"EX", "EX"},
        {"THE", "THE"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        CExpressionTokenList tokens;
        std::string error;
        EXPECT_EQ(ParseImportedExpression(tokens, b.text, &error), EXPR_IMPORT_ERROR);
        EXPECT_EQ(error, b.error);
    }
    // Constants come back from the code form with the same text.
    const CExpressionTokenList tokens = Parse("$1F+#17+12+70000");
    CExpressionTokenList rebuilt;
    ASSERT_TRUE(ExpressionCodeToTokens(rebuilt, InfixCode(tokens)));
    EXPECT_EQ(ExpressionToPlainText(rebuilt), "$1F+#17+12+70000");
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ExpressionTest, OperatorLexing)
{
    struct Case { const char* text; std::vector<int32_t> codes; };
    // "< >" with a space lexes as one <> (19), while "<<=" and "!=" split into two tokens each. A
    // - before an operand or after ( is unary (5, and 6 for +); after an operator it stays the
    // binary 11. Keywords match in any case and even with spaces between their letters, and the
    // stray "[x" yields no token.
    const Case cases[] = {
        {"[[A]] < > [[B]]", {26, 19, 26}},
        {"[[A]]<<=[[B]]", {26, 12, 18, 26}},
        {"[[A]]<=[[B]]>=[[C]]>>1", {26, 15, 26, 17, 26, 13, 27}},
        {"[[A]]!=[[B]]", {26, 4, 18, 26}},
        {"[[A]]&&[[B]]&[[C]]", {26, 23, 26, 20, 26}},
        {"[[A]]||[[B]]|[[C]]^1", {26, 24, 26, 22, 26, 21, 27}},
        {"-[[A]]+(+[[B]])-1", {5, 26, 10, 1, 6, 26, 2, 11, 27}},
        {"[[A]] - -[[B]]", {26, 11, 11, 26}},
        {"iF [[Level]] > 10 tHeN 1 eLsE 0 eNdIf", {37, 26, 16, 27, 38, 27, 39, 27, 40}},
        {"I F [[L]] T H E N 1 E L S E 0 e n d i f", {37, 26, 38, 27, 39, 27, 40}},
        {"[x[[A]]", {26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Codes(Parse(c.text)), c.codes);
    }
    // A tag name keeps the case in which it was written.
    EXPECT_EQ(Parse("iF [[Level]] > 10 tHeN 1 eLsE 0 eNdIf")[1].m_strTagName, "Level");
}

TEST_F(ExpressionTest, ValidationResults)
{
    CTagDialogUtilities tags;
    // The checker is built for ID 9, so this tag is the expression being validated, and its
    // 5-character name counts toward the size limit.
    AddTag(tags.LocalTags(), 9, "TANK1", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    struct Case { const char* text; int result; };
    const Case cases[] = {
        {"IF ([[A]] > 5) THEN 1 ELSE 2 ENDIF", EXPR_VALID},
        {"-[[A]]", EXPR_VALID},
        {"(-[[A]])", EXPR_VALID},
        {"?+1", EXPR_VALID},
        {")(", EXPR_UNBALANCED_PARENTHESES},
        {"(([[A]])", EXPR_UNBALANCED_PARENTHESES},
        {"IF [[A]] THEN [[B]] ENDIF", EXPR_UNBALANCED_IF},
        {"IF [[A]] THEN [[B]] ELSE [[C]]", EXPR_UNBALANCED_IF},
        {"THEN IF [[A]] ELSE 1 ENDIF", EXPR_UNBALANCED_IF},
        {"[[A]] - -[[B]]", EXPR_SYNTAX_ERROR},
        {"[[A]] [[B]]", EXPR_SYNTAX_ERROR},
        {"[[A]] + ", EXPR_SYNTAX_ERROR},
        {"[[A]] != [[B]]", EXPR_SYNTAX_ERROR},
        {"[[A]] (1)", EXPR_SYNTAX_ERROR},
        {"IF [[A]] > THEN 1 ELSE 2 ENDIF", EXPR_SYNTAX_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CExpressionChecker checker(&tags, 9);
        EXPECT_EQ(checker.ValidateExpression(Parse(c.text)), c.result);
    }
    CExpressionChecker checker(&tags, 9);
    EXPECT_EQ(checker.ValidateExpression({}), EXPR_EMPTY);
    // Maps a result code to the ID of its message text.
    EXPECT_EQ(GetExpressionValidationMessage(EXPR_UNBALANCED_IF), IDS_EXPR_UNBALANCED_IF);

    // 29 tags, two 32-bit constants and 30 operators: a postfix program of 95
    // words, 190 bytes; with the 5-character name and 6 bytes of frame, 201.
    std::string text = "65536+65536";
    for (int i = 0; i < 29; ++i)
        text += "+[[A]]";
    EXPECT_EQ(checker.ValidateExpression(Parse(text)), EXPR_TOO_LONG);
    EXPECT_EQ(CExpressionChecker(nullptr, 9).ValidateExpression(Parse(text)), EXPR_VALID);  // 196 without a name
    text.replace(0, 5, "[[A]]");  // one word less: 199
    EXPECT_EQ(checker.ValidateExpression(Parse(text)), EXPR_VALID);
}

TEST_F(ExpressionTest, CountsAndTagReferences)
{
    CTagDialogUtilities tags;
    CTagList* a = AddTag(tags.LocalTags(), 1, "A", UNSIGNED_INT_16);
    CTagList* b = AddTag(tags.LocalTags(), 2, "B", SIGNED_INT_32);
    CExpressionTokenList tokens = ParseWithIds("IF [[A]] > [[a]] THEN [[B]] ELSE 0 ENDIF");
    // "[[a]]" got ID 5 from ParseWithIds, so it is pointed at A here.
    tokens[3].m_nTagId = 1;
    int operators = 0;
    int operands = 0;
    ASSERT_TRUE(CountExpressionTokens(tokens, &operators, &operands));
    EXPECT_EQ(operators, 1);
    // Only > counts as an operator; the keywords, tags and the constant make up the 8 operands
    // among the 9 tokens.
    EXPECT_EQ(operands, 8);

    UpdateExpressionTagUseCounts(tags, true, true, tokens);
    // Each reference counts, and a later call with false takes the same uses away again.
    EXPECT_EQ(a->m_nUseCount, 2u);  // named twice, counted twice
    EXPECT_EQ(b->m_nUseCount, 1u);
    UpdateExpressionTagUseCounts(tags, false, true, tokens);
    EXPECT_EQ(a->m_nUseCount, 0u);
    RegisterExpressionTagUsages(tokens, tags, true);
    EXPECT_EQ(a->m_nUseCount, 2u);

    RefreshExpressionTagNames(tokens, tags.LocalTags());
    // Refreshing replaces the written "a" with the list's spelling and takes B's data type from
    // the list.
    EXPECT_EQ(tokens[3].m_strTagName, "A");
    EXPECT_EQ(tokens[5].m_nDataType, SIGNED_INT_32);

    std::vector<uint32_t> added;
    std::vector<uint32_t> removed;
    DiffExpressionTagReferences(tokens, ParseWithIds("[[B]]+[[C]]+[[C]]"), added, removed);
    // Every reference is listed: C twice as added, A twice as removed, and B appears in neither
    // list because both lists have it.
    EXPECT_EQ(added, (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(removed, (std::vector<uint32_t>{1, 1}));
    EXPECT_TRUE(ExpressionUsesAccumulator(Parse("1+?")));
    EXPECT_FALSE(ExpressionUsesAccumulator(tokens));
    EXPECT_TRUE(ExpressionsEqual(tokens, "x", tokens, "x"));
    // Expression texts compare case-sensitively.
    EXPECT_FALSE(ExpressionsEqual(tokens, "x", tokens, "X"));

    // 41 is an unknown code, so counting and code generation both fail, and each shows one
    // message.
    tokens.emplace_back(41);
    EXPECT_FALSE(CountExpressionTokens(tokens, &operators, &operands));
    Words words;
    EXPECT_FALSE(ExpressionTokensToCode(tokens, words));
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(MessageText(1), "Unknown token found");
}

TEST_F(ExpressionTest, TagRecordCompilesAndRenames)
{
    CTagList* tank = AddTag(m_projectTags->Tags(), 9, "TANK", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    AddTag(m_projectTags->Tags(), 3, "LEVEL", UNSIGNED_INT_16);
    AddTag(m_projectTags->Tags(), 7, "OUT", UNSIGNED_INT_16);
    // The lowercase name is written back in the list's spelling, and the base tag name is filled
    // from m_nBaseTagId.
    tank->m_expressionTokens = Parse("[[level]]+1");
    tank->m_expressionTokens[0].m_nTagId = 3;
    tank->m_nBaseTagId = 7;
    tank->m_bNoBaseTag = 0;
    RefreshAllExpressionTexts(m_projectTags->Tags());
    EXPECT_EQ(tank->m_strExpression, "LEVEL+1");
    EXPECT_EQ(tank->m_strBaseTagName, "OUT");

    // OUT := LEVEL + 1 as the postfix program 26 7 26 3 27 1 10 25 0, high byte first.
    ASSERT_TRUE(tank->CompileExpression());
    // The nine words above make 18 bytes; without a base tag the program shrinks by three words to
    // 12 bytes.
    EXPECT_EQ(tank->m_nCompiledLength, 18);
    const std::vector<uint8_t> bytes =
        PlcOrderBytes(std::span<const uint16_t>(tank->m_compiledExpression.data(), tank->m_nCompiledLength / 2));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 26, 0, 7, 0, 26, 0, 3, 0, 27, 0, 1, 0, 10, 0, 25, 0, 0}));
    tank->m_bNoBaseTag = 1;
    ASSERT_TRUE(tank->CompileExpression());
    EXPECT_EQ(tank->m_nCompiledLength, 12);

    // The copy keeps the tokens; renaming touches only expressions that use the name.
    CTagList copy(*tank);
    EXPECT_EQ(copy.m_expressionTokens, tank->m_expressionTokens);
    std::vector<size_t> indexes;
    int count = 0;
    // "level" matches LEVEL regardless of case. The call both counts and renames, so afterwards
    // the expression no longer uses LEVEL and the next rename finds nothing.
    CountExpressionTagsUsing(&indexes, count, m_projectTags->Tags(), "level", "DEPTH");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(indexes, std::vector<size_t>{0});
    EXPECT_EQ(tank->m_strExpression, "DEPTH+1");
    EXPECT_FALSE(RenameTagInExpression(tank, "LEVEL", "X"));
    copy.Reset();
    EXPECT_TRUE(copy.m_expressionTokens.empty());

    // Names resolve against two lists, the second first.
    CTagListArray other;
    AddTag(other, 30, "DEPTH", UNSIGNED_INT_16);
    tank->m_strBaseTagName = "OUT";
    std::string missing;
    // DEPTH is found only in the second list, with ID 30; the base tag OUT is found in the project
    // list.
    ASSERT_TRUE(tank->ResolveExpressionTagsByName(&missing, m_projectTags->Tags(), other));
    EXPECT_EQ(tank->m_expressionTokens[0].m_nTagId, 30u);
    EXPECT_EQ(tank->m_nBaseTagId, 7u);
    tank->m_strBaseTagName = "GONE";
    EXPECT_FALSE(tank->ResolveExpressionTagsByName(&missing, m_projectTags->Tags(), other));
    // A failure names the unresolved name in missing.
    EXPECT_EQ(missing, "GONE");

    // Renumbering passes the IDs through the copy remapping, only with the reference flag.
    SetTagIdCopyRemap([](uint32_t* id) { *id += 100; });
    RenumberExpressionTagIds(m_projectTags->Tags());
    EXPECT_EQ(tank->m_expressionTokens[0].m_nTagId, 30u);
    tank->m_bReferenceFlag = 1;
    RenumberExpressionTagIds(m_projectTags->Tags());
    EXPECT_EQ(tank->m_expressionTokens[0].m_nTagId, 130u);
    EXPECT_EQ(tank->m_nBaseTagId, 107u);
    // Clears the remap so that later tests see IDs unchanged.
    SetTagIdCopyRemap({});
}

TEST_F(ExpressionTest, LoadCountsTheTagsOfAnExpression)
{
    CTagDialogUtilities access;
    CTagList* tank = AddTag(m_projectTags->Tags(), 9, "TANK", UNSIGNED_INT_16, TAG_IO_EXPRESSION);
    CTagList* level = AddTag(m_projectTags->Tags(), 3, "LEVEL", UNSIGNED_INT_16);
    CTagList* out = AddTag(m_projectTags->Tags(), 7, "OUT", UNSIGNED_INT_16);
    tank->m_expressionTokens = ParseWithIds("[[LEVEL]]*[[LEVEL]]");
    for (COpratOprand& token : tank->m_expressionTokens)
        token.m_nTagId = 3;
    tank->m_nBaseTagId = 7;
    uint32_t id = 9;
    // Loading tag 9 counts one use of the tag itself, one per reference (LEVEL twice) and one for
    // its base tag OUT.
    access.AddTagReferenceOnLoad(&id, 2, false, false);
    EXPECT_EQ(tank->m_nUseCount, 1u);
    EXPECT_EQ(level->m_nUseCount, 2u);
    EXPECT_EQ(out->m_nUseCount, 1u);
    tank->m_nUseCount = 0;
    // A second pass over the expression tags adds the same counts again, so LEVEL goes to 4 and
    // OUT to 2.
    access.AddExpressionTagReferences(false);
    EXPECT_EQ(level->m_nUseCount, 4u);
    EXPECT_EQ(out->m_nUseCount, 2u);
}

}  // namespace
