// tests/vcl/TypInfoTest.cpp
// The class registry: lookups without regard to case, through parents, and the writing order.
#include "vcl/TypInfo.h"

#include <gtest/gtest.h>

#include "StreamFixtures.h"

namespace {

using namespace stream_fixtures;

// Copies the names out so that a failed comparison prints readable names in order, where comparing
// pointers would show only addresses.
std::vector<std::string> Names(const std::vector<const TPropInfo*>& props) {
    std::vector<std::string> names;
    for (const TPropInfo* p : props) names.push_back(p->name);
    return names;
}

TEST(ClassRegistry, FindsClassesWithoutRegardToCase) {
    // Tests that need the fixture classes register them themselves, so each passes alone or in any
    // order; RegisterStreamFixtures must therefore bear being called repeatedly.
    RegisterStreamFixtures();
    ASSERT_NE(FindClassInfo("ttestpanel"), nullptr);
    EXPECT_EQ(FindClassInfo("TTESTPANEL")->name, "TTestPanel");
    EXPECT_EQ(FindClassInfo("TNoSuchThing"), nullptr);
    TTestPanel panel(nullptr);
    EXPECT_EQ(&ClassInfoOf(panel), FindClassInfo("TTestPanel"));
    // No class was registered for TList, so the lookup by object throws, while the lookup by name
    // above reports a miss with a null pointer.
    TList notRegistered;
    EXPECT_THROW(ClassInfoOf(notRegistered), EReadError);
}

TEST(ClassRegistry, LookupsWalkUpThroughTheParents) {
    RegisterStreamFixtures();
    const TClassInfo& panel = *FindClassInfo("TTestPanel");
    EXPECT_EQ(panel.Parent(), FindClassInfo("TTestControl"));
    EXPECT_NE(panel.FindProperty("left"), nullptr);  // declared by TTestControl
    EXPECT_NE(panel.FindProperty("Tag"), nullptr);   // declared by TComponent
    EXPECT_EQ(panel.FindProperty("Nope"), nullptr);
    EXPECT_TRUE(panel.InheritsFrom("tcomponent"));
    EXPECT_TRUE(panel.InheritsFrom("TTestPanel"));
    EXPECT_FALSE(panel.InheritsFrom("TTestForm"));
    const TClassInfo& form = *FindClassInfo("TTestForm");
    EXPECT_NE(form.FindMethod("buttonclick"), nullptr);
    EXPECT_NE(form.FindField("PANEL1"), nullptr);
    // Panel1 is a published field, so it must stay invisible to the method lookup even though the
    // name exists on the form.
    EXPECT_EQ(form.FindMethod("Panel1"), nullptr);
}

TEST(ClassRegistry, AllPropertiesRootClassFirstWithRedeclarationsInPlace) {
    RegisterStreamFixtures();
    const TClassInfo& panel = *FindClassInfo("TTestPanel");
    const std::vector<const TPropInfo*> all = panel.AllProperties();
    EXPECT_EQ(Names(all),
              (std::vector<std::string>{"Name", "Tag", "Left", "Width", "Caption", "Visible", "Align",
                                        "Color", "Font", "Items", "Ratio", "Data", "Buddy", "Explode",
                                        "FailLoaded", "OnClick", "OnResize", "BevelWidth"}));
    // Color stands where TTestControl published it, but it is the panel's own declaration.
    EXPECT_EQ(all[7], &FindClassInfo("TTestPanel")->properties[0]);
    // Compares pointers, not names: a lookup that reached the inherited Color first would return
    // an equal name but the wrong declaration.
    EXPECT_EQ(panel.FindProperty("Color"), all[7]);
}

TEST(ClassRegistry, RegisteringAgainReplacesInPlace) {
    TClassBuilder<TComponent>("TReplaceMe", "TComponent")
        .Int("A", &TComponent::Tag, &TComponent::SetTag)
        .Register();
    const TClassInfo* before = FindClassInfo("TReplaceMe");
    TClassBuilder<TComponent>("treplaceme", "TComponent")
        .Int("B", &TComponent::Tag, &TComponent::SetTag)
        .Register();
    const TClassInfo* after = FindClassInfo("TReplaceMe");
    EXPECT_EQ(before, after);  // pointers handed out stay valid
    // The second registration replaces the property list as a whole; merging the two would leave A
    // findable.
    EXPECT_EQ(after->FindProperty("A"), nullptr);
    EXPECT_NE(after->FindProperty("B"), nullptr);
}

TEST(ClassRegistry, ParentChainThatLoopsEnds) {
    // TLoopB is not registered yet at this point, so a parent has to be accepted by name and
    // resolved later.
    TClassBuilder<TComponent>("TLoopA", "TLoopB").Register();
    TClassBuilder<TComponent>("TLoopB", "TLoopA").Register();
    EXPECT_EQ(FindClassInfo("TLoopA")->FindProperty("Missing"), nullptr);
    // The template argument is TComponent, yet ancestry follows the registered parent names, and
    // those lead only from TLoopA to TLoopB and back.
    EXPECT_FALSE(FindClassInfo("TLoopA")->InheritsFrom("TComponent"));
    EXPECT_TRUE(FindClassInfo("TLoopA")->AllProperties().empty());
}

}  // namespace
