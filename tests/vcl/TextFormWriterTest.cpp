// tests/vcl/TextFormWriterTest.cpp
// Writing component trees as text form resources: the exact layout, defaults left out, value
// escaping, and that what is written reads back to the same tree.
#include "vcl/stream/TextFormWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "StreamFixtures.h"
#include "vcl/stream/TextFormParser.h"
#include "vcl/stream/TextFormReader.h"

namespace {

using namespace stream_fixtures;

class TextFormWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStreamFixtures();
        InstallTestPlacement();
    }
    void TearDown() override {
        RemoveTestPlacement();
        // Controls made with new in the tests belong to a form local to the test, so they should
        // be gone with it by now.
        EXPECT_EQ(LiveControls(), 0);
    }
};

TEST_F(TextFormWriterTest, WritesStoredPropertiesNestedUnderTheirContainers) {
    TTestForm form;
    form.SetName("Form1");
    form.SetCaption("Main");
    auto* panel = new TTestPanel(&form);  // owned by the form
    panel->SetName("Panel1");
    panel->SetAlign(alTop);
    panel->SetColor(clBtnFace);  // the panel's default is white, so this one is stored
    // The form owns the button too, while the parent control set below puts it inside the panel.
    // The writer nests by parent control, not by owner.
    auto* button = new TTestControl(&form);
    button->SetName("Button1");
    button->SetParentControl(panel);
    button->SetCaption("it's\ttab");
    button->Font()->SetStyle({fsBold});
    button->Items()->Add("one");
    button->Items()->Add("");
    button->SetRatio(0.5);
    button->SetData("\x0A\x1B");
    // The name is passed along because the writer writes an event as its method name, which cannot
    // be had from a member pointer.
    button->OnClick = TNotifyEvent(&form, &TTestForm::ButtonClick, "ButtonClick");
    button->OnResize = [](TObject*, int) {};  // not bound by name: not stored
    auto* label = new TTestControl(&form);
    label->SetName("Label1");
    button->SetBuddy(label);

    // The name goes into the header and is not written as a property. Properties do not follow the
    // order of the setter calls: Buddy was set last but comes before OnClick. Label1 has no parent
    // control, so it follows once the panel is closed.
    EXPECT_EQ(WriteComponentRes(form),
              "object Form1: TTestForm\n"
              "  Caption = 'Main'\n"
              "  object Panel1: TTestPanel\n"
              "    Align = alTop\n"
              "    Color = clBtnFace\n"
              "    object Button1: TTestControl\n"
              "      Caption = 'it''s'#9'tab'\n"
              "      Font.Style = [fsBold]\n"
              "      Items.Strings = (\n"
              "        'one'\n"
              "        '')\n"
              "      Ratio = 0.5\n"
              "      Data = {\n"
              "        0A1B}\n"
              "      Buddy = Label1\n"
              "      OnClick = ButtonClick\n"
              "    end\n"
              "  end\n"
              "  object Label1: TTestControl\n"
              "  end\n"
              "end\n");
}

TEST_F(TextFormWriterTest, DefaultsAreLeftOut) {
    TTestForm form;
    form.SetName("Form1");
    auto* control = new TTestControl(&form);
    control->SetName("Plain");
    auto* panel = new TTestPanel(&form);
    panel->SetName("White");
    // The panel keeps its own starting colour, white, and writes no Color, while the test above
    // stores clBtnFace for a panel. An object with nothing to store still gets its header and
    // 'end', or reading would not create it again.
    EXPECT_EQ(WriteComponentRes(form),
              "object Form1: TTestForm\n"
              "  object Plain: TTestControl\n"
              "  end\n"
              "  object White: TTestPanel\n"
              "  end\n"
              "end\n");
}

// Several values sit at edges: Tag is the lowest 32-bit integer, Width the highest 16-bit one, and
// Data starts with a zero byte. Font.Style = [] and Caption = '' give values equal to the
// defaults, so they must vanish on writing.
const char kRichForm[] = R"(object Form1: TTestForm
  Caption = 'Caf'#233' '#8364' it''s'
  ActiveControl = Button1
  OnShow = FormShow
  object Panel1: TTestPanel
    Left = -300
    Align = alClient
    Color = $123456
    BevelWidth = 0
    OnResize = PanelResize
    object Button1: TTestControl
      Width = 32767
      Caption = 'line'#13#10'two' + ' joined'
      Visible = False
      Color = clBtnFace
      Font.Name = 'Arial'
      Font.Size = -11
      Font.Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut]
      Items.Strings = (
        'procedure TForm1.FormShow(Sender: TObject);'
        ''
        #9'indented')
      Ratio = 0.1
      Data = {00FF7F80}
      Buddy = Label1
      OnClick = ButtonClick
    end
  end
  object Label1: TTestControl
    Tag = -2147483648
    Font.Style = []
  end
  object TTestControl
    Caption = ''
  end
end
)";

TEST_F(TextFormWriterTest, ReadWriteReadGivesTheSameTree) {
    TTestForm first;
    ReadComponentRes(first, kRichForm);
    const std::string written = WriteComponentRes(first);
    TTestForm second;
    ReadComponentRes(second, written);
    // Compared with the first written text and not with kRichForm: writing settles the layout and
    // drops defaults, so the source text would not match.
    EXPECT_EQ(WriteComponentRes(second), written);

    // The same tree and properties, not merely the same text.
    ASSERT_EQ(second.ComponentCount(), first.ComponentCount());
    for (int i = 0; i < first.ComponentCount(); ++i) {
        SCOPED_TRACE(i);
        auto* a = dynamic_cast<TTestControl*>(first.Components(i));
        auto* b = dynamic_cast<TTestControl*>(second.Components(i));
        ASSERT_TRUE(a && b);
        EXPECT_STREQ(a->ClassName(), b->ClassName());
        EXPECT_EQ(a->Name(), b->Name());
        EXPECT_EQ(a->Tag(), b->Tag());
        EXPECT_EQ(a->Left(), b->Left());
        EXPECT_EQ(a->Width(), b->Width());
        EXPECT_EQ(a->Caption(), b->Caption());
        EXPECT_EQ(a->Visible(), b->Visible());
        EXPECT_EQ(a->Align(), b->Align());
        EXPECT_EQ(a->Color(), b->Color());
        EXPECT_EQ(a->Font()->Name(), b->Font()->Name());
        EXPECT_EQ(a->Font()->Size(), b->Font()->Size());
        EXPECT_EQ(a->Font()->Style(), b->Font()->Style());
        EXPECT_TRUE(a->Items()->Equals(*b->Items()));
        // Compared exactly, with no tolerance: 0.1 has to be written with enough digits to read
        // back as the same double.
        EXPECT_EQ(a->Ratio(), b->Ratio());
        EXPECT_EQ(a->Data(), b->Data());
        // The two trees hold different objects, so references are compared by name; a missing
        // buddy counts as an empty name.
        EXPECT_EQ(a->Buddy() ? a->Buddy()->Name() : "", b->Buddy() ? b->Buddy()->Name() : "");
        EXPECT_EQ(a->OnClick.MethodName(), b->OnClick.MethodName());
        EXPECT_EQ(a->OnResize.MethodName(), b->OnResize.MethodName());
        auto* pa = a->ParentControl();
        auto* pb = b->ParentControl();
        // The dash stands for no parent control and keeps that apart from a parent without a name.
        EXPECT_EQ(pa ? pa->Name() : "-", pb ? pb->Name() : "-");
    }
    EXPECT_EQ(second.Caption(), "Caf\xC3\xA9 \xE2\x82\xAC it's");
    EXPECT_EQ(second.ActiveControl(), second.Button1);
    EXPECT_EQ(second.OnShow.MethodName(), "FormShow");
    EXPECT_EQ(second.Button1->Caption(), "line\r\ntwo joined");
    EXPECT_EQ(second.Button1->Data(), std::string("\x00\xFF\x7F\x80", 4));
    // What equals a default is not written even when the resource gave it.
    EXPECT_EQ(written.find("Font.Style = []"), std::string::npos);
    EXPECT_EQ(written.find("Caption = ''"), std::string::npos);
}

TEST(FormatPropValue, StringsAndNumbersReadBackAsWritten) {
    struct Case {
        TPropValue value;
        const char* written;
    };
    TPropValue half, tenth, huge, whole;
    half.kind = tenth.kind = huge.kind = whole.kind = TPropValue::Kind::Float;
    half.number = -0.5;
    tenth.number = 0.1;
    huge.number = 1e300;
    whole.number = 3;
    // The float 3 is written 3.0, since a bare 3 would read back as an integer. Control characters
    // leave the quotes and become codes: a, CR, LF, b gives 'a'#13#10'b'. The string that starts
    // with NUL needs its length given, or it would be empty.
    const Case cases[] = {
        {TPropValue::Str(""), "''"},
        {TPropValue::Str("it's"), "'it''s'"},
        {TPropValue::Str("'"), "''''"},
        {TPropValue::Str("\t"), "#9"},
        {TPropValue::Str("a\r\nb"), "'a'#13#10'b'"},
        {TPropValue::Str(std::string("\0x", 2)), "#0'x'"},
        {TPropValue::Str("\x7F"), "#127"},
        {TPropValue::Str("\xC3\xA9t\xC3\xA9"), "'\xC3\xA9t\xC3\xA9'"},
        {TPropValue::Str("\xFF"), "'\xFF'"},  // not UTF-8, but its bytes still come back
        {TPropValue::Int(-2147483648LL), "-2147483648"},
        {half, "-0.5"},
        {tenth, "0.1"},
        {huge, "1e+300"},
        {whole, "3.0"},
        {TPropValue::SetOf({}), "[]"},
        {TPropValue::Ident("Form2.Button1"), "Form2.Button1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(FormatPropValue(c.value, 2), c.written);
        const TFormObject parsed = ParseTextForm(std::string("object A: T\n  V = ") + c.written + "\nend\n");
        ASSERT_EQ(parsed.properties.size(), 1u);
        EXPECT_EQ(parsed.properties[0].value, c.value);
    }
    // A blank cannot stand in an identifier, so the text would not read back, and the writer
    // raises instead. NaN below has no number syntax and is refused the same way.
    EXPECT_THROW(FormatPropValue(TPropValue::Ident("not an identifier"), 0), EWriteError);
    TPropValue nan;
    nan.kind = TPropValue::Kind::Float;
    nan.number = std::nan("");
    EXPECT_THROW(FormatPropValue(nan, 0), EWriteError);
}

TEST_F(TextFormWriterTest, ContainersOutsideTheRootOrInALoopFallBackToTheRoot) {
    // Declared before form and so destroyed after it: C, which points to a control owned by this
    // form, is gone before that control is.
    TTestForm other;
    auto* foreign = new TTestControl(&other);
    TTestForm form;
    form.SetName("Form1");
    auto* a = new TTestControl(&form);
    a->SetName("A");
    auto* b = new TTestControl(&form);
    b->SetName("B");
    auto* c = new TTestControl(&form);
    c->SetName("C");
    // A and B contain each other, so neither can be reached by going down from the root. A writer
    // that just followed containers would leave both out.
    a->SetParentControl(b);
    b->SetParentControl(a);
    c->SetParentControl(foreign);
    EXPECT_EQ(WriteComponentRes(form),
              "object Form1: TTestForm\n"
              "  object A: TTestControl\n"
              "  end\n"
              "  object B: TTestControl\n"
              "  end\n"
              "  object C: TTestControl\n"
              "  end\n"
              "end\n");
}

// TComponent is registered and this class is not, so the test below shows that the writer does not
// fall back to the parent class.
class TUnregistered : public TComponent {
public:
    using TComponent::TComponent;
    const char* ClassName() const override { return "TUnregistered"; }
};

TEST_F(TextFormWriterTest, UnregisteredClassRaises) {
    TTestForm form;
    // The form takes ownership, so the dropped pointer is no leak.
    new TUnregistered(&form);
    EXPECT_THROW(WriteComponentRes(form), EWriteError);
}

}  // namespace
