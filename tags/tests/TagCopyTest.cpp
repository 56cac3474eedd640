// The tag copy of the Copy Screen command.

#include "TagTestFixture.h"

#include "outside/plcdriver/PlcDetailsList.h"
#include "tags/DataTypes.h"
#include "tags/ExpressionToken.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagCopy.h"

namespace {

// Fixture for the copy model: tests fill m_context with source tags, destination tags and pairs,
// then build a CTagCopyModel through Model. SetUp runs the base setup and then LoadOne, so
// m_drivers is ready before any test body builds a model.
class TagCopyTest : public TagDriverTest {
protected:
    void SetUp() override
    {
        TagDriverTest::SetUp();
        LoadOne();
    }
    // Adds a tag through AddTag and sets its address text. The IO type defaults to PLC 1, and the
    // tag is returned so a test can set further fields, such as the use count, in the same
    // statement.
    static CTagList* Tag(CTagListArray& list, uint32_t id, const std::string& name, uint8_t type,
                         const std::string& address, int32_t ioType = TAG_IO_PLC1)
    {
        CTagList* tag = AddTag(list, id, name, type, ioType);
        tag->m_strAddress = address;
        return tag;
    }
    // Queues an unmapped pair: destination ID 0 and names made from the source name with an empty
    // destination name, so "PUMP" becomes "04PUMP00".
    void Pair(uint32_t sourceId, const std::string& name)
    {
        m_context.pairs.push_back({sourceId, 0, CTagPair::MakeNames(name, "")});
    }
    // Builds a model from m_context as it stands at each call, so a change made to m_context
    // between two calls reaches only the later model. The destination file path lies in the
    // fixture folder.
    CTagCopyModel Model(bool hasPlc2 = false)
    {
        return CTagCopyModel(m_context, 1, 2, hasPlc2, m_drivers.get(), (m_folder / "Dest.lmc").string());
    }

    CTagCopyContext m_context;
};

// Names are stored as a two-digit length followed by the text. "PUMP" has 4 characters and gives
// "04PUMP", and the empty destination gives "00". Setting "MOTOR_12" (8 characters) replaces the
// "00" with "08MOTOR_12", and a default pair reads back an empty destination name.
TEST_F(TagCopyTest, PairNamesAreLengthPrefixed)
{
    CTagPair pair{1, 0, CTagPair::MakeNames("PUMP", "")};
    EXPECT_EQ(pair.strNames, "04PUMP00");
    pair.SetDestinationName("MOTOR_12");
    EXPECT_EQ(pair.strNames, "04PUMP08MOTOR_12");
    EXPECT_EQ(pair.GetSourceName(), "PUMP");
    EXPECT_EQ(pair.GetDestinationName(), "MOTOR_12");
    EXPECT_EQ(CTagPair{}.GetDestinationName(), "");
}

// A pair is premapped when a destination tag has the same name, type and address as its source
// tag. PUMP matches, so its pair takes destination ID 7, while FAN differs only by the case of its
// address and stays unmapped.
TEST_F(TagCopyTest, EqualTagsArePremapped)
{
    Tag(m_context.sourceTags, 1, "PUMP", UNSIGNED_INT_16, "R1")->m_nUseCount = 2;
    Tag(m_context.sourceTags, 2, "FAN", UNSIGNED_INT_16, "R2");
    Tag(m_context.destinationTags, 7, "PUMP", UNSIGNED_INT_16, "R1")->m_nUseCount = 1;
    Tag(m_context.destinationTags, 8, "FAN", UNSIGNED_INT_16, "r2");  // address case counts
    Pair(1, "PUMP");
    Pair(2, "FAN");
    const CTagCopyModel model = Model();
    EXPECT_EQ(model.GetContext().pairs[0].nDestinationTagId, 7U);
    EXPECT_EQ(model.GetContext().pairs[0].GetDestinationName(), "PUMP");
    // Premapping adds the source's use count to the destination tag: 1 + 2 = 3.
    EXPECT_EQ(model.GetContext().destinationTags.FindById(7)->m_nUseCount, 3U);
    EXPECT_EQ(model.GetContext().pairs[1].nDestinationTagId, 0U);
    // With one of the two pairs done, the index is still 2, and OK stays off until every pair is
    // mapped.
    EXPECT_EQ(model.GetCurrentIndex(), 2U);
    EXPECT_EQ(model.GetDoneCount(), 1U);
    EXPECT_FALSE(model.IsOkEnabled());
    // The caller's context is untouched.
    EXPECT_EQ(m_context.pairs[0].nDestinationTagId, 0U);

    // Making FAN's source address "r2" lets it match the destination, so a fresh model premaps
    // both pairs and enables OK; both texts then read 2 of 2.
    m_context.sourceTags.FindById(2)->m_strAddress = "r2";
    const CTagCopyModel all = Model();
    EXPECT_EQ(all.GetCurrentIndex(), 2U);
    EXPECT_TRUE(all.IsOkEnabled());
    EXPECT_EQ(all.GetProgressText(), "Completed Tags : 2 of 2");
    EXPECT_EQ(all.GetCaption(), "Copying Tags : 2 of 2");
}

TEST_F(TagCopyTest, CandidatesNewTagsAndRefusals)
{
    Tag(m_context.sourceTags, 1, "PUMP", UNSIGNED_INT_16, "R1")->m_nCharCount = 0;
    Tag(m_context.destinationTags, 10, "MOTOR", UNSIGNED_INT_16, "R5");
    Tag(m_context.destinationTags, 11, "PUMP", SIGNED_INT_32, "R6");
    Tag(m_context.destinationTags, 12, "SPEED", UNSIGNED_INT_16, "", TAG_IO_INTERNAL);
    Pair(1, "PUMP");
    CTagCopyModel model = Model();
    // Only MOTOR is offered, the one destination tag sharing the source's data type and PLC 1 IO
    // type; PUMP differs in type and SPEED is internal.
    model.ShowCurrent(0);
    ASSERT_EQ(model.GetCandidates().size(), 1U);
    EXPECT_EQ(model.GetCandidates()[0]->m_strName, "MOTOR");
    // A destination tag holds the name but is no candidate: the first candidate is offered.
    EXPECT_EQ(model.GetComboSelection(), 0);

    // An empty name is refused, and "pump" is refused against the destination's "PUMP", so the
    // name check ignores case. Neither refusal counts the pair as done.
    EXPECT_FALSE(model.UpdateCurrent("", "R7"));
    EXPECT_EQ(MessageText(0), "Select tag Name.");
    EXPECT_FALSE(model.UpdateCurrent("pump", "R7"));
    EXPECT_EQ(MessageText(1), "Select different tag Name.");
    EXPECT_EQ(model.GetDoneCount(), 0U);

    // A name that no destination tag holds creates a new tag on UpdateCurrent. Its ID 13 is one
    // above the highest destination ID, 12, and the padded address " R7 " is stored trimmed. The
    // tag starts with use count 1 and the reference flag set.
    model.ChooseName("PUMP_NEW");
    ASSERT_TRUE(model.UpdateCurrent("PUMP_NEW", " R7 "));
    const CTagCopyContext& context = model.GetContext();
    const CTagList* created = context.destinationTags.FindById(13);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_strName, "PUMP_NEW");
    EXPECT_EQ(created->m_strAddress, "R7");
    EXPECT_EQ(created->m_nIoType, TAG_IO_PLC1);
    EXPECT_EQ(created->m_bReferenceFlag, 1);
    EXPECT_EQ(created->m_nUseCount, 1U);
    EXPECT_EQ(context.pairs[0].nDestinationTagId, 13U);
    EXPECT_EQ(context.pairs[0].GetDestinationName(), "PUMP_NEW");
    EXPECT_TRUE(model.IsOkEnabled());

    // Mapped again to MOTOR: the created tag loses its use.
    model.ShowCurrent(0);
    model.ChooseName("MOTOR");
    ASSERT_TRUE(model.UpdateCurrent("MOTOR", "R5"));
    // Remapping moves the single use from created tag 13 to MOTOR (0 and 1), and the done count
    // stays 1 because the same pair is counted once.
    EXPECT_EQ(context.destinationTags.FindById(13)->m_nUseCount, 0U);
    EXPECT_EQ(context.destinationTags.FindById(10)->m_nUseCount, 1U);
    EXPECT_EQ(model.GetDoneCount(), 1U);
}

TEST_F(TagCopyTest, TypesAndAddresses)
{
    Tag(m_context.sourceTags, 1, "PUMP", UNSIGNED_INT_16, "R1", TAG_IO_PLC2);
    Tag(m_context.sourceTags, 2, "LEVEL", UNSIGNED_INT_16, "R2");
    Pair(1, "PUMP");
    Pair(2, "LEVEL");
    CTagCopyModel model = Model(false);
    model.ShowCurrent(0);
    // Without a second PLC the PLC 2 type is never offered.
    const CTagCopyDestinationView view = model.ChooseName("PUMP");
    EXPECT_EQ(view.nType, TAG_COPY_PLC1);
    model.SetCurrentType(TAG_COPY_PLC2);
    EXPECT_EQ(model.GetCurrentType(), TAG_COPY_PLC1);
    // An empty address makes an internal tag without a message.
    ASSERT_TRUE(model.UpdateCurrent("PUMP", ""));
    // The destination list starts empty, so the tag created for PUMP takes ID 1.
    const CTagList* pump = model.GetContext().destinationTags.FindById(1);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->m_nIoType, TAG_IO_INTERNAL);
    EXPECT_TRUE(m_dialogs->Messages().empty());

    model.ShowCurrent(1);
    model.ChooseName("LEVEL");
    EXPECT_FALSE(model.UpdateCurrent("LEVEL", "NOWHERE7"));  // the driver refuses it
    // The refused address leaves the done count at the 1 that PUMP gave.
    EXPECT_EQ(model.GetDoneCount(), 1U);
    // With the expression type, empty text is refused with a message, unlike the empty address
    // accepted above.
    model.SetCurrentType(TAG_COPY_EXPRESSION);
    EXPECT_FALSE(model.UpdateCurrent("LEVEL", ""));
    EXPECT_EQ(m_dialogs->Messages().back().text, "Expression can not be empty");
    model.SetCurrentType(TAG_COPY_INTERNAL);
    // Choosing the internal type drops the address: "R2" is accepted but stored empty.
    ASSERT_TRUE(model.UpdateCurrent("LEVEL", "R2"));
    EXPECT_TRUE(model.GetContext().destinationTags.FindById(2)->m_strAddress.empty());
}

TEST_F(TagCopyTest, SourceSideAndMoving)
{
    CTagList* text = Tag(m_context.sourceTags, 1, "NAME", ASCII_STRING, "R1");
    text->m_nCharCount = 10;
    CTagList* number = Tag(m_context.sourceTags, 2, "COUNT", UNSIGNED_INT_16, "", TAG_IO_INTERNAL);
    // DescribeSource fills in the character count only for the string tag ("10"). It gives the IO
    // type as "1" for PLC 1 and as "Internal" for an internal tag.
    EXPECT_EQ(CTagCopyModel::DescribeSource(*text).strCharCount, "10");
    EXPECT_EQ(CTagCopyModel::DescribeSource(*text).strIoType, "1");
    EXPECT_EQ(CTagCopyModel::DescribeSource(*number).strCharCount, "");
    EXPECT_EQ(CTagCopyModel::DescribeSource(*number).strIoType, "Internal");
    Pair(1, "NAME");
    Pair(2, "COUNT");
    CTagCopyModel model = Model();
    model.ShowCurrent(0);
    // Moving is bounded by the pair list: index 0 has no previous pair and index 1 of two has no
    // next, and the caption at index 1 reads "2 of 2".
    EXPECT_FALSE(model.CanGoPrevious());
    EXPECT_TRUE(model.CanGoNext());
    model.ShowCurrent(1);
    EXPECT_TRUE(model.CanGoPrevious());
    EXPECT_FALSE(model.CanGoNext());
    EXPECT_EQ(model.GetCaption(), "Copying Tags : 2 of 2");
}

TEST_F(TagCopyTest, ExpressionsFollowRenamedTags)
{
    Tag(m_context.sourceTags, 1, "PUMP", UNSIGNED_INT_16, "R1");
    // TOTAL refers to PUMP by name only, with no tag ID in its token.
    CTagList* expression = Tag(m_context.destinationTags, 5, "TOTAL", UNSIGNED_INT_16, "", TAG_IO_EXPRESSION);
    COpratOprand reference(EXPR_TAG);
    reference.m_strTagName = "PUMP";
    expression->m_expressionTokens.push_back(reference);
    Pair(1, "PUMP");
    CTagCopyModel model = Model();
    model.ShowCurrent(0);
    // Mapping source PUMP to the new name MAIN_PUMP and then calling ApplyExpressionRenames
    // rewrites the destination expression's reference to the new name.
    ASSERT_TRUE(model.UpdateCurrent("MAIN_PUMP", "R1"));
    model.ApplyExpressionRenames();
    const CTagList* total = model.GetContext().destinationTags.FindById(5);
    EXPECT_EQ(total->m_expressionTokens[0].m_strTagName, "MAIN_PUMP");
}

}  // namespace
