/*
 * Tests that DynamicLibrary loads a library only by absolute path, resolves symbols, puts the
 * failing name or path into ErrorText, and hands its handle over when moved.
 */
#include "platform/base/DynamicLibrary.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(DynamicLibrary, LoadsByAbsolutePathAndFindsSymbols)
{
    DynamicLibrary library;
    ASSERT_TRUE(library.Load(PLATFORM_BASE_TESTLIB)) << library.ErrorText();
    auto answer = library.Function<int (*)(int)>("PlatformBaseTestAnswer");
    ASSERT_NE(answer, nullptr);
    // 41 for the input 20 is the result expected from the test library's function.
    EXPECT_EQ(answer(20), 41);

    EXPECT_EQ(library.Symbol("NoSuchSymbol"), nullptr);
    EXPECT_NE(library.ErrorText().find("NoSuchSymbol"), std::string::npos);

    DynamicLibrary moved(std::move(library));
    EXPECT_TRUE(moved.IsLoaded());
    // The moved-from object gives up the handle, so only the new owner frees it.
    EXPECT_FALSE(library.IsLoaded());
    moved.Free();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(moved.Symbol("PlatformBaseTestAnswer"), nullptr);
}

TEST(DynamicLibrary, RelativeAndMissingPathsAreRefusedWithAText)
{
    DynamicLibrary library;
    // A bare file name and a ./ relative path are both refused, and the error text must mention
    // that an absolute path is needed.
    EXPECT_FALSE(library.Load("libplatform_base_testlib.so"));
    EXPECT_NE(library.ErrorText().find("absolute"), std::string::npos) << library.ErrorText();
    EXPECT_FALSE(library.Load("./bin/libplatform_base_testlib.so"));
    EXPECT_FALSE(library.IsLoaded());

    EXPECT_FALSE(library.Load("/nonexistent/libnothing.so"));
    EXPECT_NE(library.ErrorText().find("/nonexistent/libnothing.so"), std::string::npos);
}

}  // namespace
}  // namespace plat
