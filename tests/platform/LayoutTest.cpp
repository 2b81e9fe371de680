// SPDX-License-Identifier: MIT
// The layer's one layout reader: what it makes of a stored layout, and the layouts it refuses
// with the same words on every back end. Also the stored fonts and access keys it hands on.
#include "platform/Layout.h"
#include "platform/AccessKey.h"
#include "platform/Exceptions.h"
#include "platform/StoredFont.h"

#include "calc/tests/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wingcg::Layout;
using wingcg::ParseLayout;

// A form with a page control holding a page, a field and a button outside, and the tab stops.
constexpr const char* kSmallForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE ui>
<!-- a comment before the root -->
<ui version="4.0">
 <class>TSmall</class>
 <widget class="TForm" name="Small">
  <property name="ClientWidth" stdset="0"><number> 200 </number></property>
  <property name="windowTitle"><string notr="true">A &amp; B &#x91CD;&#24515;</string></property>
  <widget class="TPageControl" name="Pages">
   <property name="geometry"><rect><x>1</x><y>2</y><width>30</width><height>40</height></rect></property>
   <widget class="TTabSheet" name="Sheet">
    <attribute name="title"><string>Page</string></attribute>
    <widget class="TEdit" name="Field">
     <property name="text"><string><![CDATA[<0>]]></string></property>
     <property name="OnChange" stdset="0"><string>FieldChange</string></property>
    </widget>
   </widget>
  </widget>
  <widget class="TButton" name="Go">
   <property name="Caption"><string> &amp;Go </string></property>
   <property name="frame"><bool>false</bool></property>
   <property name="Font" stdset="0"><string>宋体, -14, clBlue, fsBold</string></property>
  </widget>
 </widget>
 <tabstops>
  <tabstop> Field </tabstop>
  <tabstop>Go</tabstop>
 </tabstops>
</ui>
)";

// One document covers the prologue, comments, references, CDATA and nesting, so a change to
// kSmallForm can affect several of the checks below.
TEST(LayoutReader, ReadsTheTreeInCreationOrderWithItsSettings) {
    const Layout layout = ParseLayout(kSmallForm, "TSmall");
    EXPECT_EQ(layout.form.name, "Small");
    // The stored text is " 200 ", so this needs the trimming. The fallback of 0 differs from the
    // stored value, which makes a setting that was not found fail the check.
    EXPECT_EQ(layout.form.Int("ClientWidth", 0), 200);
    // Mixes a named reference with a hexadecimal and a decimal one: x91CD is 重 and 24515 is 心.
    EXPECT_EQ(layout.form.Text("windowTitle"), "A & B 重心");
    std::vector<std::string> names;
    for (const wingcg::LayoutNode* node : layout.Components()) {
        names.push_back(node->className + " " + node->name);
    }
    // Document order, depth first: a parent comes before its children, and Field comes before Go
    // because the whole page control is finished first. The form itself is not in the list.
    EXPECT_EQ(names, (std::vector<std::string>{"TPageControl Pages", "TTabSheet Sheet",
                                               "TEdit Field", "TButton Go"}));
    EXPECT_EQ(layout.Find("Pages")->geometry, (wingcg::LayoutRect{1, 2, 30, 40}));
    // Field stores no geometry, which must stay distinguishable from a rectangle of zeros.
    EXPECT_FALSE(layout.Find("Field")->geometry.has_value());
    const wingcg::LayoutSetting* title = layout.Find("Sheet")->Find("title");
    // Stops the test here on null, since the next lines dereference the pointer.
    ASSERT_NE(title, nullptr);
    // The title is stored as an attribute element, not a property, and the node keeps that
    // difference.
    EXPECT_TRUE(title->attribute);
    EXPECT_EQ(title->text, "Page");
    // The angle brackets come from a CDATA section, so they are text and not markup.
    EXPECT_EQ(layout.Find("Field")->Text("text"), "<0>");
    // Strings keep their spaces; other values are trimmed.
    EXPECT_EQ(layout.Find("Go")->Text("Caption"), " &Go ");
    // The fallback is true, so the check passes just when the stored false is really read.
    EXPECT_FALSE(layout.Find("Go")->Bool("frame", true));
    // Compares addresses, not contents: the parent must be the very node held in this layout.
    EXPECT_EQ(layout.ParentOf(*layout.Find("Field")), layout.Find("Sheet"));
    EXPECT_EQ(layout.ParentOf(*layout.Find("Go")), &layout.form);
    // " Field " is stored with spaces; untrimmed it would not match the component's name.
    EXPECT_EQ(layout.tabStops, (std::vector<std::string>{"Field", "Go"}));
}

struct RefusedCase {
    const char* name;
    // Owns its text, because InForm builds many of these documents at run time.
    std::string xml;
    std::string message; // what the message after "Error reading TBad: " starts with
};

class RefusedLayout : public testing::TestWithParam<RefusedCase> {};

// Keeps everything on one line, and the text before the inserted part is 37 characters long, so
// that part starts at column 38. Changing this wrapper shifts the columns expected in the table
// below.
std::string InForm(const std::string& widgets) {
    return "<ui><widget class=\"TForm\" name=\"Bad\">" + widgets + "</widget></ui>";
}

TEST_P(RefusedLayout, SaysWhatIsWrongAndWhere) {
    const RefusedCase& c = GetParam();
    try {
        ParseLayout(c.xml, "TBad");
        // FAIL records the failure and returns from the test body, so the handler below is not
        // entered.
        FAIL() << "read without complaint";
    } catch (const Exception& e) {
        const std::string prefix = "Error reading TBad: " + c.message;
        // Compares just the start, so a row may leave out the end of a long message; the full
        // message is printed on a mismatch.
        EXPECT_EQ(e.Message().substr(0, prefix.size()), prefix) << e.Message();
    }
}

// Bad numbers, fonts and colours are refused by ParseLayout itself, before a component is made
// from them. Columns count from 1: for the unknown entity, 37 characters of wrapper, 25 of
// property tag and 8 of string tag put the ampersand at column 71. The repeated attribute is
// reported after its value, at column 16, and the wrong end tag at its own start.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RefusedLayout,
    testing::Values(
        RefusedCase{"Empty", "", "line 1, column 1: no root element"},
        RefusedCase{"NotALayout", "<form/>", "not a form layout"},
        RefusedCase{"NoForm", "<ui><class>TBad</class></ui>", "no form in the layout"},
        RefusedCase{"BrokenOff", "<ui>\n <widget class=\"TForm\" name=\"Bad\">\n  <widget>\n</ui>",
                    "line 4, column 1: end tag ui does not close widget"},
        RefusedCase{"UnknownClass", InForm("<widget class=\"QFrame\" name=\"F\"/>"),
                    "class QFrame not found"},
        RefusedCase{"WidgetWithoutName", InForm("<widget class=\"TLabel\"/>"),
                    "a widget without class or name"},
        RefusedCase{"OddValueType",
                    InForm("<widget class=\"TLabel\" name=\"L\"><property "
                           "name=\"palette\"><palette/></property></widget>"),
                    "property palette of type palette not supported"},
        RefusedCase{"PropertyWithoutValue", InForm("<property name=\"Caption\"/>"),
                    "property Caption without a value"},
        RefusedCase{"NotANumber", InForm("<property name=\"Left\"><number>1e3</number></property>"),
                    "\"1e3\" is not a number"},
        RefusedCase{"FontHeight",
                    InForm("<property name=\"Font\"><string>宋体, twelve</string></property>"),
                    "Invalid font height in 宋体, twelve"},
        RefusedCase{
            "FontColour",
            InForm("<property name=\"Font\"><string>宋体, -12, clPurple</string></property>"),
            "Unknown colour clPurple"},
        RefusedCase{"Colour", InForm("<property name=\"Color\"><string>clRed</string></property>"),
                    "Unknown colour clRed"},
        RefusedCase{"UnknownEntity",
                    InForm("<property name=\"Caption\"><string>&nbsp;</string>"
                           "</property>"),
                    "line 1, column 71: unknown reference &nbsp;"},
        RefusedCase{"DeclaredEntities", "<!DOCTYPE ui [<!ENTITY a \"b\">]><ui/>",
                    "line 1, column 14: a document type with declarations is not taken"},
        RefusedCase{"AttributeTwice", "<ui a=\"1\" a=\"2\"/>", "line 1, column 16: attribute a"},
        RefusedCase{"TextAfterTheRoot", InForm("") + "x", "line 1, column 52: content after"}),
    CaseName());

TEST(LayoutReader, CountsColumnsInCharactersNotBytes) {
    try {
        // The tag takes columns 1 to 4, the two Chinese characters 5 and 6, and the bracket 7, so
        // the missing name is reported at 8. Counting UTF-8 bytes would give 12.
        ParseLayout("<ui>重心<", "TBad");
        FAIL() << "read without complaint";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error reading TBad: line 1, column 8: expected a name");
    }
}

TEST(StoredFont, ReadsFaceHeightColourAndStyles) {
    // The uneven spaces around the commas are deliberate: each part must be trimmed before it is
    // read.
    const wingcg::StoredFont font = wingcg::StoredFont::Parse(" 宋体 ,-14, clBlue, fsUnderline");
    EXPECT_EQ(font.face, "宋体");
    EXPECT_EQ(font.height, -14);
    // The colour is a pointer, so it has to be checked before its name is read.
    ASSERT_NE(font.color, nullptr);
    EXPECT_EQ(font.color->name, "clBlue");
    EXPECT_FALSE(font.bold);
    EXPECT_TRUE(font.underline);
    // A height of zero, an empty face and a second colour are each refused. ShellTest resolves
    // clWindowText as a known name, so it is the repetition that fails here.
    EXPECT_THROW(wingcg::StoredFont::Parse("宋体, 0"), Exception);
    EXPECT_THROW(wingcg::StoredFont::Parse(", -12"), Exception);
    EXPECT_THROW(wingcg::StoredFont::Parse("宋体, -12, clBlue, clWindowText"), Exception);
}

struct AccessKeyCase {
    const char* name;
    std::u16string caption;
    // Zero stands for a caption without an access key.
    char16_t key;
};

class AccessKey : public testing::TestWithParam<AccessKeyCase> {};

TEST_P(AccessKey, IsTheCharacterAfterTheFirstSingleAmpersand) {
    EXPECT_EQ(wingcg::AccessKeyOf(GetParam().caption), GetParam().key);
}

// In "A&&&B" the first two ampersands pair up as a literal one and the third marks B. A single
// ampersand at the end has nothing to mark and gives 0. The key keeps the caption's case, so a
// caller that compares keys must allow for that.
INSTANTIATE_TEST_SUITE_P(Captions, AccessKey,
                         testing::Values(AccessKeyCase{"ChineseCaption", u"退出(&X)", u'X'},
                                         AccessKeyCase{"LowerCaseKept", u"&go", u'g'},
                                         AccessKeyCase{"DoubledIsAnAmpersand", u"A&&B", 0},
                                         AccessKeyCase{"AfterADoubled", u"A&&&B", u'B'},
                                         AccessKeyCase{"TrailingAmpersand", u"Go&", 0},
                                         AccessKeyCase{"None", u"Go", 0}),
                         CaseName());

} // namespace
