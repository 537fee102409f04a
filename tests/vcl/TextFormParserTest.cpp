// tests/vcl/TextFormParserTest.cpp
// The text form-resource syntax: every kind of value, nesting, and what malformed text says.
#include "vcl/stream/TextFormParser.h"

#include <gtest/gtest.h>

namespace {

using Kind = TPropValue::Kind;

// Looks through the object's own properties for an exact path such as Font.Style and does not go
// down into children. The result is a reference into the object, which must outlive it. A missing
// property throws and so fails the test.
const TPropValue& ValueOf(const TFormObject& object, std::string_view path) {
    for (const TFormProperty& p : object.properties)
        if (p.path == path) return p.value;
    throw std::runtime_error("no property " + std::string(path));
}

TEST(TextFormParser, ReadsEveryKindOfValue) {
    const TFormObject root = ParseTextForm(
        "object Form1: TForm1\n"
        "  Left = 196\n"
        "  Top = -12\n"
        "  Mask = $FF\n"
        "  Negative = -$10\n"
        "  Ratio = 1.25\n"
        "  Big = 2E3\n"
        "  Visible = False\n"
        "  Font.Style = [fsBold, fsItalic]\n"
        "  Empty = []\n"
        "  Caption = 'it''s'#9'tab'\n"
        "  Joined = 'one' +\n"
        "    'two'#13#10 + 'three'\n"
        "  Wide = #233#$263A#128512\n"
        "  Raw = '\xC3\xA9t\xC3\xA9'\n"
        "  Lines.Strings = (\n"
        "    'procedure TForm1.FormShow(Sender: TObject);'\n"
        "    ''\n"
        "    'a' + 'b')\n"
        "  NoLines = ()\n"
        "  Glyph.Data = {\n"
        "    0A1b ff\n"
        "    00}\n"
        "  OnShow = FormShow\n"
        "  Other = Form2.Button1\n"
        "end\n");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    // Equality ignores the line a value was read from: the Ident values below stand on different
    // lines, yet match values made by hand. The line is therefore checked on its own.
    EXPECT_EQ(ValueOf(root, "Left"), TPropValue::Int(196));
    EXPECT_EQ(ValueOf(root, "Left").line, 2);
    EXPECT_EQ(ValueOf(root, "Top").integer, -12);
    EXPECT_EQ(ValueOf(root, "Mask").integer, 255);
    // The sign goes before the dollar and applies to the whole hexadecimal number: $10 is 16, so
    // -$10 is -16.
    EXPECT_EQ(ValueOf(root, "Negative").integer, -16);
    EXPECT_EQ(ValueOf(root, "Ratio").kind, Kind::Float);
    EXPECT_DOUBLE_EQ(ValueOf(root, "Ratio").number, 1.25);
    EXPECT_DOUBLE_EQ(ValueOf(root, "Big").number, 2000);
    // False stays an identifier at this stage; the reader turns it into a boolean when the
    // property needs one.
    EXPECT_EQ(ValueOf(root, "Visible"), TPropValue::Ident("False"));
    EXPECT_EQ(ValueOf(root, "Font.Style"), TPropValue::SetOf({"fsBold", "fsItalic"}));
    EXPECT_EQ(ValueOf(root, "Empty"), TPropValue::SetOf({}));
    // A doubled quote stands for one quote, and #9 joins the quoted pieces on either side without
    // a plus sign.
    EXPECT_EQ(ValueOf(root, "Caption"), TPropValue::Str("it's\ttab"));
    EXPECT_EQ(ValueOf(root, "Joined"), TPropValue::Str("onetwo\r\nthree"));
    EXPECT_EQ(ValueOf(root, "Joined").line, 12);
    EXPECT_EQ(ValueOf(root, "Wide").text, "\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80");  // code points as UTF-8
    EXPECT_EQ(ValueOf(root, "Raw").text, "\xC3\xA9t\xC3\xA9");                      // bytes kept as they are
    // Strings without a plus between them are separate entries, while 'a' + 'b' makes one. The
    // empty string counts as an entry, so the list has three.
    EXPECT_EQ(ValueOf(root, "Lines.Strings"),
              TPropValue::List({"procedure TForm1.FormShow(Sender: TObject);", "", "ab"}));
    EXPECT_EQ(ValueOf(root, "NoLines"), TPropValue::List({}));
    EXPECT_EQ(ValueOf(root, "Glyph.Data").kind, Kind::Binary);
    // Blanks and line breaks between digit pairs are skipped, so 0A1b ff 00 gives four bytes. The
    // length is passed because the last byte is NUL, which a plain literal would lose when made
    // into a string.
    EXPECT_EQ(ValueOf(root, "Glyph.Data").text, std::string("\x0A\x1B\xFF\x00", 4));
    EXPECT_EQ(ValueOf(root, "OnShow"), TPropValue::Ident("FormShow"));
    EXPECT_EQ(ValueOf(root, "Other"), TPropValue::Ident("Form2.Button1"));
}

TEST(TextFormParser, NestsObjectsInOrder) {
    static const char kText[] =
        "OBJECT Form1: TForm1\r\n"
        "  object Panel1: TPanel\r\n"
        "    Align = alTop\r\n"
        "    object Button1: TButton\r\n"
        "    End\r\n"
        "  end\r\n"
        "  object TTimer\r\n"
        "  end\r\n"
        "end\r\n\0\0";  // NUL padding after the end is allowed
    // Taking one off sizeof drops the literal's own terminator and keeps the two written NULs. A
    // view built from the pointer alone would stop at the first NUL and leave the padding
    // untested.
    const TFormObject root = ParseTextForm(std::string_view(kText, sizeof kText - 1));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, "Panel1");
    EXPECT_EQ(root.children[0].line, 2);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].className, "TButton");
    EXPECT_EQ(root.children[0].children[0].line, 4);
    EXPECT_EQ(root.children[1].name, "");  // a nameless object gives only its class
    EXPECT_EQ(root.children[1].className, "TTimer");
}

// Opens all the objects before closing any, so each one contains the next. A depth of 2 gives A0
// holding A1 and then two end lines.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object A" + std::to_string(i) + ": TX\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
}

TEST(TextFormParser, NestingIsBounded) {
    // The root counts as a level: this text has exactly kMaxFormNesting objects including the root
    // and is still accepted.
    EXPECT_NO_THROW(ParseTextForm(Nested(kMaxFormNesting)));
    EXPECT_THROW(ParseTextForm(Nested(kMaxFormNesting + 1)), EReadError);
    EXPECT_THROW(ParseTextForm(Nested(100000)), EReadError);  // refused long before the stack runs out
}

struct Malformed {
    const char* name;
    std::string text;
    const char* message;  // the whole message, line included
};
const Malformed kMalformed[] = {
    {"empty", "", "line 1: unexpected end of resource (expected 'object')"},
    {"keyword only", "object", "line 1: unexpected end of resource (expected an object name or class name)"},
    {"no class after colon", "object Form1:\n",
     "line 1: unexpected end of resource (expected a class name after ':')"},
    {"no end", "object Form1: TForm1\n  Left = 1\n",
     "line 2: unexpected end of resource (expected a property name, 'object' or 'end')"},
    {"unterminated string", "object F: T\n  Caption = 'abc\nend\n", "line 2: unterminated string"},
    {"string cut at the end", "object F: T\n  Caption = 'abc", "line 2: unterminated string"},
    {"no equals", "object F: T\n  Caption 'x'\nend\n", "line 2: expected '=' after property name Caption"},
    {"no equals at the end", "object F: T\n  Caption",
     "line 2: unexpected end of resource after property Caption"},
    {"value missing",
     "object F: T\n  Left =", "line 2: unexpected end of resource (expected a value for property Left)"},
    {"value is a symbol", "object F: T\n  Left = =\nend\n",
     "line 2: expected a value for property Left but found '='"},
    {"bad character", "object F: T\n  Left = @\nend\n", "line 2: unexpected character '@'"},
    {"control character", "object F: T\n  Left\x01 = 1\nend\n", "line 2: unexpected character #1"},
    {"character code missing", "object F: T\n  Caption = #\nend\n",
     "line 2: expected a character code after '#'"},
    {"character code too large", "object F: T\n  Caption = #1114112\nend\n",
     "line 2: character code too large"},
    {"surrogate code", "object F: T\n  Caption = #55296\nend\n", "line 2: invalid character code #55296"},
    {"plus without string", "object F: T\n  Caption = 'a' + 3\nend\n",
     "line 2: expected a string after '+' but found the number 3"},
    {"set unterminated", "object F: T\n  Style = [fsBold\nend\n",
     "line 3: expected ',' or ']' but found 'end'"},
    {"set with a number", "object F: T\n  Style = [1]\nend\n",
     "line 2: expected a set element but found the number 1"},
    {"set trailing comma", "object F: T\n  Style = [a,]\nend\n",
     "line 2: expected a set element but found ']'"},
    {"list unterminated", "object F: T\n  Lines.Strings = (\n    'a'\n",
     "line 3: unexpected end of resource (expected a string or ')' in a list)"},
    {"list with an identifier", "object F: T\n  Lines.Strings = ('a' b)\nend\n",
     "line 2: expected a string or ')' in a list but found 'b'"},
    {"binary odd digits", "object F: T\n  Data = {ABC}\nend\n",
     "line 2: binary data has an odd number of hexadecimal digits"},
    {"binary bad digit", "object F: T\n  Data = {AZ}\nend\n", "line 2: invalid character 'Z' in binary data"},
    {"binary unterminated", "object F: T\n  Data = {\n  AB\n",
     "line 3: unexpected end of resource in binary data opened on line 2"},
    {"number too large", "object F: T\n  Left = 99999999999999999999\nend\n", "line 2: number too large"},
    {"hex too large", "object F: T\n  Left = $1FFFFFFFFFFFFFFFF\nend\n", "line 2: number too large"},
    {"number glued to letters", "object F: T\n  Left = 12abc\nend\n", "line 2: invalid number '12a'"},
    {"hex without digits", "object F: T\n  Left = $\nend\n", "line 2: expected hexadecimal digits after '$'"},
    {"dot without name", "object F: T\n  Font. = 1\nend\n",
     "line 2: expected a property name after '.' but found '='"},
    {"collection", "object F: T\n  Items = <>\nend\n",
     "line 2: collections are not supported (property Items)"},
    {"inherited", "inherited Form1: TForm1\nend\n",
     "line 1: 'inherited' objects are not supported; use 'object'"},
    {"inline child", "object F: T\n  inline X: TFrame\n  end\nend\n",
     "line 2: 'inline' objects are not supported; use 'object'"},
    {"text after the end", "object F: T\nend\nobject G: T\nend\n",
     "line 3: unexpected text after the final 'end'"},
    {"bad character after the end", "object F: T\nend\n@", "line 3: unexpected character '@'"},
    {"value on a property-name position", "object F: T\n  'x' = 1\nend\n",
     "line 2: expected a property name, 'object' or 'end' but found a string"},
    {"lone CR counts lines", "object F: T\r  Left = 1\r  Top = @\rend\r", "line 3: unexpected character '@'"},
};

TEST(TextFormParser, MalformedTextSaysWhereAndWhat) {
    for (const Malformed& c : kMalformed) {
        SCOPED_TRACE(c.name);
        try {
            ParseTextForm(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            // Made into a string so that the text is compared and not two addresses. An exception
            // of another type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
