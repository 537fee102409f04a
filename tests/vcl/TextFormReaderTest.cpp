// tests/vcl/TextFormReaderTest.cpp
// Reading form resources into a root: what gets built, bound and loaded, and that bad input
// raises EReadError naming the line and leaves nothing behind.
#include "vcl/stream/TextFormReader.h"

#include <gtest/gtest.h>

#include <regex>

#include "StreamFixtures.h"
#include "vcl/stream/TextFormParser.h"
#include "win/Resources.h"
#include "win/Windows.h"

namespace {

using namespace stream_fixtures;

// Two references point forward: ActiveControl names Button1 and Buddy names Label1 before those
// objects appear, so a reader cannot resolve them as it meets them. The last object has no name.
// The text ends with exactly one line break after the final 'end', which the truncation test
// relies on.
const char kForm[] = R"(object Form1: TTestForm
  Caption = 'Main'
  Tag = 7
  ActiveControl = Button1
  OnShow = FormShow
  object Panel1: TTestPanel
    Align = alTop
    BevelWidth = 3
    OnResize = PanelResize
    object Button1: TTestControl
      Left = -12
      Caption = 'it''s'#9'tab'
      Visible = False
      Color = clMaroon
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsItalic]
      Items.Strings = (
        'one'
        'two')
      Ratio = 1.5
      Data = {0A1B}
      Buddy = Label1
      OnClick = ButtonClick
    end
  end
  object Label1: TTestControl
    Left = $10
    Color = $00FF00
  end
  object TTestControl
  end
end
)";

class TextFormReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStreamFixtures();
        InstallTestPlacement();
        // The log is shared between tests, so entries from an earlier one would spoil the check of
        // the Loaded order.
        LoadedLog().clear();
    }
    void TearDown() override {
        RemoveTestPlacement();
        // The forms are locals of the test body and are gone by now, so a control still counted
        // was never freed.
        EXPECT_EQ(LiveControls(), 0) << "controls outlived their form";
    }
};

TEST_F(TextFormReaderTest, BuildsTheTreeWithPropertiesOwnersAndParents) {
    TTestForm form;
    ReadComponentRes(form, kForm);
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Caption(), "Main");
    EXPECT_EQ(form.Tag(), 7);
    // The root owns every component of the resource, in resource order.
    ASSERT_EQ(form.ComponentCount(), 4);
    auto* panel = dynamic_cast<TTestPanel*>(form.Components(0));
    auto* button = dynamic_cast<TTestControl*>(form.Components(1));
    auto* label = dynamic_cast<TTestControl*>(form.Components(2));
    ASSERT_TRUE(panel && button && label);
    EXPECT_EQ(button->Name(), "Button1");
    EXPECT_EQ(form.Components(3)->Name(), "");
    // Placement follows the nesting.
    EXPECT_EQ(button->ParentControl(), panel);
    // The panel stands directly in the root, and the root does not count as a parent control.
    EXPECT_EQ(panel->ParentControl(), nullptr);
    // Values of each kind.
    EXPECT_EQ(panel->Align(), alTop);
    EXPECT_EQ(panel->BevelWidth(), 3);
    EXPECT_EQ(panel->Color(), clWhite);  // the panel's own default, untouched
    EXPECT_EQ(button->Left(), -12);
    EXPECT_EQ(button->Caption(), "it's\ttab");
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->Color(), clMaroon);
    EXPECT_EQ(button->Font()->Name(), "Arial");
    EXPECT_EQ(button->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(button->Items()->ToVector(), (std::vector<std::string>{"one", "two"}));
    EXPECT_DOUBLE_EQ(button->Ratio(), 1.5);
    EXPECT_EQ(button->Data(), "\x0A\x1B");
    EXPECT_EQ(label->Left(), 16);
    EXPECT_EQ(label->Color(), clLime);
    // References, also to a component further down, and the published fields.
    EXPECT_EQ(button->Buddy(), label);
    EXPECT_EQ(form.ActiveControl(), button);
    EXPECT_EQ(form.Panel1, panel);
    EXPECT_EQ(form.Button1, button);
    // Properties were assigned while the component was reading.
    EXPECT_TRUE(button->ReadingWhenSet());
}

TEST_F(TextFormReaderTest, EventsCallTheRootsMethods) {
    TTestForm form;
    ReadComponentRes(form, kForm);
    TTestControl* button = form.Button1;
    ASSERT_TRUE(Assigned(button->OnClick));
    // The event keeps the method's name beside its target; the writer needs that name to write the
    // event out again.
    EXPECT_EQ(button->OnClick.MethodName(), "ButtonClick");
    EXPECT_EQ(button->OnClick.Target(), &form);
    button->OnClick(button);
    EXPECT_EQ(form.clicks, (std::vector<TObject*>{button}));
    form.Panel1->OnResize(form.Panel1, 42);
    EXPECT_EQ(form.resizes, (std::vector<int>{42}));
    form.OnShow(&form);
    EXPECT_EQ(form.shows, (std::vector<TObject*>{&form}));
    EXPECT_FALSE(Assigned(form.Panel1->OnClick));
}

TEST_F(TextFormReaderTest, LoadedRunsOnceForEachAfterTheWholeResourceRootFirst) {
    TTestForm form;
    ReadComponentRes(form, kForm);
    std::vector<std::string> order;
    for (const TLoadedEntry& e : LoadedLog()) {
        // The entries hold the state at the moment Loaded ran: each component still counts as
        // loading but no longer as reading.
        order.push_back(e.name);
        EXPECT_TRUE(e.loading) << e.name;  // csLoading is cleared by Loaded itself
        EXPECT_FALSE(e.reading) << e.name;
    }
    // The root comes first, then the components in the order of the text, with Button1 after its
    // container and before Label1. The empty name is the nameless object.
    EXPECT_EQ(order, (std::vector<std::string>{"Form1", "Panel1", "Button1", "Label1", ""}));
    EXPECT_FALSE(form.Loading());
    EXPECT_FALSE(form.Button1->Loading());
}

TEST_F(TextFormReaderTest, ReadsANamedResourceBuiltIntoTheProgram) {
    // Static, so the bytes stay in place while the resource is registered.
    static const std::string text(kForm);
    // Registered in capitals but asked for below as TTestForm, so the lookup has to ignore case.
    // The span covers text.size() bytes, without a terminator.
    win::RegisterResource("TTESTFORM", RT_RCDATA,
                          std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    {
        TTestForm form;
        ReadComponentResource(form, "TTestForm");
        EXPECT_EQ(form.ComponentCount(), 4);
    }
    win::UnregisterResource("TTESTFORM", RT_RCDATA);
    TTestForm form;
    try {
        ReadComponentResource(form, "TFORM9");
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        // This error has no line number, since there was no text to read, and it repeats the name
        // as the caller gave it.
        EXPECT_STREQ(e.what(), "Resource TFORM9 not found");
    }
}

class TUnregisteredRoot : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TUnregisteredRoot"; }
};

TEST_F(TextFormReaderTest, RootMustBeRegisteredButItsResourceClassIsNotChecked) {
    TUnregisteredRoot stranger(nullptr);
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks the type and not the text, so the message is checked inside
                // and the exception is then thrown on.
                ReadComponentRes(stranger, "object X: TTestForm\nend\n");
            } catch (const EReadError& e) {
                EXPECT_STREQ(e.what(), "line 1: class TUnregisteredRoot is not registered");
                throw;
            }
        },
        EReadError);
    TComponent plain(nullptr);  // TComponent publishes Name and Tag
    // The root already exists, so the class in the header creates nothing and the unknown
    // TWhatever passes. The Name property is applied after the header and replaces Other.
    ReadComponentRes(plain, "object Other: TWhatever\n  Tag = 5\n  Name = 'Renamed'\nend\n");
    EXPECT_EQ(plain.Name(), "Renamed");
    EXPECT_EQ(plain.Tag(), 5);
}

// Checks that a failed read left the root as it was before any component existed.
void ExpectNothingLeft(const TTestForm& form) {
    // Must be called while the form is alive, so that the freeing is shown to be the reader's work
    // and not that of the form's destructor. This count shows that the form let its components go,
    // the next one that they were destroyed. No other form may hold controls at that time.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(LiveControls(), 0);
    EXPECT_EQ(form.Button1, nullptr);
    EXPECT_EQ(form.Panel1, nullptr);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    EXPECT_FALSE(form.Loading());
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
}

std::string FormWith(const std::string& body) {
    return "object Form1: TTestForm\n"
           "  object Panel1: TTestPanel\n"
           "    object Button1: TTestControl\n"
           "    end\n"
           "  end\n"
           "  object B: TTestControl\n" +
           body +
           "  end\n"
           "end\n";
}

struct BadResource {
    std::string text;
    int line;
    const char* message;  // the rest of the message after "line N: "
};
const BadResource kBadResources[] = {
    {FormWith("    object C: TNoSuchClass\n    end\n"), 7, "class TNoSuchClass not found"},
    {FormWith("    object C: TTestFont\n    end\n"), 7, "class TTestFont not found"},  // not a component
    {FormWith("    object C: TAbstractThing\n    end\n"), 7, "class TAbstractThing cannot be created"},
    {FormWith("    object Panel1: TTestControl\n    end\n"), 7, "A component named Panel1 already exists"},
    {FormWith("    Foo = 1\n"), 7, "property Foo does not exist in B"},
    {FormWith("    Font.Foo = 1\n"), 7, "property Font.Foo does not exist in B"},
    {FormWith("    Left.X = 1\n"), 7, "property Left has no property X"},
    {FormWith("    Items.Sorted = True\n"), 7, "property Items.Sorted does not exist in B"},
    {FormWith("    Items.Strings = 'a'\n"), 7, "error reading B.Items.Strings: a list of strings is needed"},
    {FormWith("    Font = 3\n"), 7, "error reading B.Font: the property cannot be assigned a value"},
    {FormWith("    Left = 'abc'\n"), 7, "error reading B.Left: property Left needs a whole number"},
    {FormWith("    Left = 40000\n"), 7, "error reading B.Left: value out of range for property Left"},
    {FormWith("    Visible = 1\n"), 7, "error reading B.Visible: property Visible needs True or False"},
    {FormWith("    Align = alMiddle\n"), 7, "error reading B.Align: invalid value for property Align"},
    {FormWith("    Color = 'red'\n"), 7, "error reading B.Color: invalid colour for property Color"},
    {FormWith("    Font.Style = [fsHeavy]\n"), 7,
     "error reading B.Font.Style: invalid set element fsHeavy for property Style"},
    {FormWith("    Caption = 12\n"), 7, "error reading B.Caption: property Caption needs a string"},
    {FormWith("    Data = 'x'\n"), 7, "error reading B.Data: property Data needs binary data"},
    {FormWith("    OnClick = NoSuchMethod\n"), 7, "error reading B.OnClick: method NoSuchMethod not found"},
    {FormWith("    OnClick = PanelResize\n"), 7,
     "error reading B.OnClick: method PanelResize does not have the parameters of OnClick"},
    {FormWith("    OnClick = 'ButtonClick'\n"), 7,
     "error reading B.OnClick: event OnClick needs a method name"},
    {FormWith("    Buddy = Form1\n"), 7, "error reading B.Buddy: invalid component for Buddy"},
    {FormWith("    Explode = True\n"), 7, "error reading B.Explode: boom"},
    {FormWith("    FailLoaded = True\n"), 6, "Loaded of B: Loaded failed on purpose"},
    {FormWith("    Left = 1\n    Caption = 'x\n"), 8, "unterminated string"},
    {"object Form1: TTestForm\n  ActiveControl = Button1\n  object Button1: TTestControl\n"
     "    Left = x\n  end\nend\n",
     4, "error reading Button1.Left: property Left needs a whole number"},
    {"object Form1: TTestForm\n  Nope = 1\nend\n", 2, "property Nope does not exist in Form1"},
};

TEST_F(TextFormReaderTest, BadResourcesRaiseWithTheLineAndFreeEverything) {
    // Registered with a name and a parent class alone. The table's case for it thus gets past 'not
    // found' and fails with 'cannot be created'.
    TClassBuilder<TComponent>("TAbstractThing", "TComponent").Register();
    for (const BadResource& c : kBadResources) {
        SCOPED_TRACE(c.text);
        LoadedLog().clear();
        TTestForm form;
        try {
            ReadComponentRes(form, c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.message);
        }
        ExpectNothingLeft(form);
    }
}

TEST_F(TextFormReaderTest, EveryTruncationRaisesAndFreesEverything) {
    const std::string text = kForm;
    // A dot does not match a line break and regex_match needs the whole string, so the message
    // must be a single line.
    const std::regex lineFirst("^line [0-9]+: .+");
    // Cut anywhere before the final "end", the resource is incomplete.
    for (std::size_t length = 0; length + 1 < text.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        TTestForm form;
        try {
            // The rest of the form lies in memory right behind the view, so a reader that ran past
            // the given length would find a whole form and raise nothing.
            ReadComponentRes(form, std::string_view(text).substr(0, length));
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_TRUE(std::regex_match(e.what(), lineFirst)) << e.what();
        }
        ExpectNothingLeft(form);
    }
}

TEST_F(TextFormReaderTest, WrongTokensAnywhereEitherReadOrRaiseCleanly) {
    const std::string text = kForm;
    for (const char wrong : {'@', '\'', '=', '#', '(', ']', '{', 'x', '9', '\0'}) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string mutated = text;
            mutated[at] = wrong;
            SCOPED_TRACE(mutated);
            TTestForm form;
            try {
                // Both outcomes are allowed: an x put into 'Main' still reads, while an '@' in a
                // keyword raises. After a good read, TearDown still checks that the controls went
                // with the form. An exception of another type fails the test.
                ReadComponentRes(form, mutated);
            } catch (const EReadError&) {
                ExpectNothingLeft(form);
            }
        }
    }
}

}  // namespace
