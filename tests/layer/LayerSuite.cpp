// SPDX-License-Identifier: MIT
// The window layer's behaviour, written once against its classes and run on every back end: a
// form made from a stored layout, texts and captions, handlers bound by name, the tab order, the
// error path with its box, and a field's one-line rule for every way text comes in. What differs
// between back ends is only how a way in is driven (LayerHooks.h).
#include "platform/Application.h"
#include "platform/Components.h"
#include "tests/layer/LayerHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using layerhooks::Arrival;
using layerhooks::Way;

// A small form: two fields, a button and a disabled label; the second field is made last but
// comes before the button in the tab order.
class TProbeForm : public TForm {
public:
    // The base class builds the form before the members below exist, so the handlers here only
    // capture this; neither may run until construction is over, since both write to those members.
    TProbeForm()
        : TForm("TProbeForm", {{"EditChange",
                                [this](TObject* sender) {
                                    ++changes;
                                    lastSender = sender;
                                }},
                               {"ButtonClick", [this](TObject* sender) {
                                    lastSender = sender;
                                    // A test that sets no onClick leaves it empty, and calling an
                                    // empty std::function throws, so the click then only records
                                    // its sender.
                                    if (onClick) {
                                        onClick();
                                    }
                                }}}) {}

    // Each field must match a component of the layout in both name and class. One that does not
    // makes construction throw, which the mismatched forms below rely on.
    WINGCG_COMPONENT(TEdit, Edit1);
    WINGCG_COMPONENT(TButton, Button1);
    WINGCG_COMPONENT(TLabel, Label1);
    WINGCG_COMPONENT(TEdit, Edit2);

    int changes = 0;
    TObject* lastSender = nullptr;
    std::function<void()> onClick;
};

// The probe's layout without the handlers it names.
class TUnboundForm : public TForm {
public:
    // Uses the same layout with an empty handler table, so construction fails at the first handler
    // the layout names, EditChange.
    TUnboundForm() : TForm("TProbeForm", {}) {}
};

// Forms whose component fields do not match their layout.
class TIncompleteForm : public TProbeForm {
public:
    // The base part finds its four components first; the failure comes from this extra field
    // alone.
    WINGCG_COMPONENT(TEdit, Edit9);
};
class TMistypedForm : public TProbeForm {
public:
    // The layout does hold a Button1, but as a TButton. Asking for it as a TLabel must fail just
    // as an absent name does, rather than hand back a pointer of the wrong class.
    WINGCG_COMPONENT(TLabel, Button1);
};

// A form built from whichever stored layout the test names.
std::string layoutUnderTest;
class TStoredLayoutForm : public TForm {
public:
    // Takes the layout's name from the global above because the form is made without arguments;
    // the test must set it before constructing one.
    TStoredLayoutForm() : TForm(layoutUnderTest, {}) {}
};

// Runs the action and turns its failure into a string to compare. Where nothing is thrown it
// returns a text that matches no expected message, so the comparison fails readably; anything not
// derived from Exception passes through to GoogleTest.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no failure)";
}

TEST(FormFromLayout, MakesEachComponentOfItsLayoutWithItsStoredTexts) {
    TProbeForm form;
    std::vector<std::string> made;
    // Components come in the order the layout makes them, not in tab order: Edit2 is last here but
    // second when tabbing.
    for (const auto& component : form.Components()) {
        made.push_back(component->ClassName() + " " + component->Name());
    }
    EXPECT_EQ(made, (std::vector<std::string>{"TEdit Edit1", "TButton Button1", "TLabel Label1",
                                              "TEdit Edit2"}));
    EXPECT_EQ(form.Edit1->Text(), "0");
    EXPECT_EQ(form.Edit2->Text(), "");
    EXPECT_EQ(form.Button1->Caption(), "&Go");
    EXPECT_EQ(form.Label1->Caption(), "Probe");
    EXPECT_EQ(form.changes, 0); // the stored text went in before the handler was bound
}

struct RefusedLayoutCase {
    const char* name;
    const char* layout;
    std::string message; // the failure's message, or its start
};

class FormFromLayoutRefused : public testing::TestWithParam<RefusedLayoutCase> {};

TEST_P(FormFromLayoutRefused, FailsWithAMessageThatSaysWhy) {
    layoutUnderTest = GetParam().layout;
    const std::string message = MessageOf([] { TStoredLayoutForm form; });
    // Compares only as many characters as the case gives, so the Malformed case can end at "column
    // " and leave the parser's column number open. A message shorter than expected is compared
    // whole and fails.
    EXPECT_EQ(message.substr(0, GetParam().message.size()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FormFromLayoutRefused,
    testing::Values(
        RefusedLayoutCase{"Missing", "TMissingForm", "Resource TMissingForm not found"},
        RefusedLayoutCase{"BadFont", "TBrokenForm",
                          "Error reading TBrokenForm: Invalid font height in 宋体, twelve"},
        RefusedLayoutCase{"UnknownClass", "TUnknownClassForm",
                          "Error reading TUnknownClassForm: class QFrame not found"},
        RefusedLayoutCase{"OddValue", "TOddValueForm",
                          "Error reading TOddValueForm: property palette of type palette not "
                          "supported"},
        RefusedLayoutCase{"NoForm", "TNoFormLayout",
                          "Error reading TNoFormLayout: no form in the layout"},
        RefusedLayoutCase{"Malformed", "TMalformedForm",
                          "Error reading TMalformedForm: line 9, column "}),
    [](const testing::TestParamInfo<RefusedLayoutCase>& info) { return info.param.name; });

TEST(FormFromLayout, NamesAComponentOrHandlerItCannotFind) {
    // The three forms fail at different points: a field with no component, a field of another
    // class, and a layout handler with no entry in the table. Each message names the form by its
    // layout, TProbeForm, not by the C++ class.
    EXPECT_EQ(MessageOf([] { TIncompleteForm form; }),
              "Component Edit9 missing from the layout of TProbeForm");
    EXPECT_EQ(MessageOf([] { TMistypedForm form; }),
              "Component Button1 missing from the layout of TProbeForm");
    EXPECT_EQ(MessageOf([] { TUnboundForm form; }), "Method EditChange of TProbeForm not found");
}

TEST(Texts, GoInAndComeOutAsUtf8) {
    TProbeForm form;
    form.Edit1->SetText("中 1");
    EXPECT_EQ(form.Edit1->Text(), "中 1");
    form.Label1->SetCaption("重心");
    EXPECT_EQ(form.Label1->Caption(), "重心");
}

TEST(Handlers, ChangeRunsOncePerRealChangeWithTheFieldAsSender) {
    TProbeForm form;
    // Edit1 starts with the stored "0", so this sets what is already there and must not count as a
    // change.
    form.Edit1->SetText("0"); // the text it has
    EXPECT_EQ(form.changes, 0);
    form.Edit1->SetText("1");
    EXPECT_EQ(form.changes, 1);
    EXPECT_EQ(form.lastSender, form.Edit1);
    form.Edit1->SetText("1");
    EXPECT_EQ(form.changes, 1);
    form.Edit2->SetText("5"); // no handler: nothing runs, nothing fails
    EXPECT_EQ(form.changes, 1);
}

TEST(Handlers, ClickRunsTheButtonsHandlerWithTheButtonAsSender) {
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    int clicks = 0;
    form.onClick = [&] { ++clicks; };
    form.Button1->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.lastSender, form.Button1);
}

TEST(TabOrder, FollowsTheStoredTabStopsFromTheFirst) {
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    EXPECT_EQ(form.ActiveControl(), form.Edit1);
    // Edit1 ends the list to show that Tab wraps from the last stop to the first. The label is no
    // stop, and Edit2 comes before Button1 although it was made after it.
    const std::vector<TControl*> forward{form.Edit2, form.Button1, form.Edit1};
    for (TControl* next : forward) {
        layerhooks::PressTab(form);
        EXPECT_EQ(form.ActiveControl(), next) << next->Name();
    }
    // Going back from the first stop wraps to the last one, Button1.
    layerhooks::PressTab(form, true);
    EXPECT_EQ(form.ActiveControl(), form.Button1);
}

TEST(ErrorPath, AFailureInAHandlerIsShownAndTheFormGoesOn) {
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    form.onClick = [] { throw EZeroDivide(); };
    // The box's text ends in a full stop that the exception's own message lacks; compare the
    // message an assigned handler receives further down.
    EXPECT_EQ(layerhooks::ErrorBoxesFrom([&] { form.Button1->Click(); }),
              std::vector<std::string>{"Floating point division by zero."});
    // A real change after the box was dismissed shows that handlers still run: "0" becomes "7",
    // one change.
    form.Edit1->SetText("7");
    EXPECT_EQ(form.changes, 1);
}

TEST(ErrorPath, ASilentAbortShowsNothing) {
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    // EAbort ends the handler without a report, so no box may open, not even an empty one.
    form.onClick = [] { throw EAbort(); };
    EXPECT_TRUE(layerhooks::ErrorBoxesFrom([&] { form.Button1->Click(); }).empty());
}

TEST(ErrorPath, AnAssignedExceptionHandlerTakesThePlaceOfTheBox) {
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    form.onClick = [] { throw EZeroDivide(); };
    TObject* sender = nullptr;
    std::string message;
    Application->OnException = [&](TObject* s, const Exception& e) {
        sender = s;
        message = e.Message();
    };
    const std::vector<std::string> boxes =
        layerhooks::ErrorBoxesFrom([&] { form.Button1->Click(); });
    // The application object outlives this test, and the handler refers to its local variables. It
    // must be cleared before they go, or a later failure would write through dead references.
    Application->OnException = nullptr;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(sender, form.Button1);
    EXPECT_EQ(message, "Floating point division by zero");
}

TEST(ErrorPath, AFailureWhileReportingDoesNotEndTheProgram) {
    TProbeForm form;
    form.onClick = [] { throw EZeroDivide(); };
    // Here the reporting step itself throws. Click must still return normally, or the exception
    // would leave the test body and the lines after it would not run.
    Application->OnException = [](TObject*, const Exception&) { throw EZeroDivide(); };
    form.Button1->Click(); // the report fails: the failure is dropped
    Application->OnException = nullptr;
    form.Edit1->SetText("8");
    EXPECT_EQ(form.changes, 1);
}

// The one-line rule: a field holding "12", its caret at the end, takes a text by some way.
struct IncomingText {
    const char* name;
    std::u16string text;
    bool typeable; // Tab, Enter and Delete keys do other things than put a character in
};

// What a field holding "12" makes of these depends on the arrival. "3\r\n4" gives "3" when it
// replaces the whole text and "123" at the caret. "\n5" has nothing before its control character,
// so it empties the field in the first case, one change, and leaves "12" in the second, no change.
// The escape string is split before its 4 because a \x escape would otherwise take that digit in.
const IncomingText kIncoming[] = {
    {"LineBreak", u"3\r\n4", false},
    {"Tab", u"3\t4", false},
    {"Nel", u"3\u00854", true},
    {"LineSeparator", u"3\u20284", true},
    {"ParagraphSeparator", u"3\u20294", true},
    {"EscapeAndDel",
     u"3\x1b\x7f"
     u"4",
     false},
    {"OnlyAfterAControl", u"\n5", false},
    {"LongerThanAFieldHolds", std::u16string(40000, u'7'), false},
};

// Cases are made only from this list, so a new Way must be added here as well as in NameOf.
const Way kWays[] = {Way::Typing,          Way::PasteByKeys,
                     Way::PasteByMenu,     Way::PasteByMiddleClick,
                     Way::SetByNative,     Way::InsertByNative,
                     Way::AccessibleValue, Way::AccessibleInsert,
                     Way::InputMethod,     Way::Drop};

// The result becomes part of a test name, where GoogleTest accepts only letters, digits and
// underscores; the "?" at the end is therefore no usable name for a new enumerator.
const char* NameOf(Way way) {
    switch (way) {
    case Way::Typing:
        return "Typing";
    case Way::PasteByKeys:
        return "PasteByKeys";
    case Way::PasteByMenu:
        return "PasteByMenu";
    case Way::PasteByMiddleClick:
        return "PasteByMiddleClick";
    case Way::SetByNative:
        return "SetByNative";
    case Way::InsertByNative:
        return "InsertByNative";
    case Way::AccessibleValue:
        return "AccessibleValue";
    case Way::AccessibleInsert:
        return "AccessibleInsert";
    case Way::InputMethod:
        return "InputMethod";
    case Way::Drop:
        return "Drop";
    }
    return "?";
}

// Covers the C0 controls, Delete with the C1 range, which includes U+0085, and the two Unicode
// separators. U+00A0, just past the range, is an ordinary character.
bool IsLineControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// What the field holds afterwards, and how many changes it reported, by the rule.
struct Outcome {
    std::u16string text;
    int changes;
};

// Works out the result independently of the field. The arrival decides what a control character
// does: it ends a text that comes in one piece, but is merely skipped when characters come singly,
// because each is judged alone.
Outcome Expected(Arrival arrival, const std::u16string& before, const std::u16string& in) {
    // The limit counts UTF-16 units of the whole field, including what it held before.
    constexpr std::size_t kRoom = 32767;
    if (arrival == Arrival::OneByOne) {
        std::u16string text = before;
        int changes = 0;
        for (const char16_t c : in) {
            // "3", U+0085, "4" typed after "12" gives "1234" and two changes; the same text pasted
            // gives "123" and one. Once the field is full, further characters change nothing.
            if (!IsLineControl(c) && text.size() < kRoom) {
                text += c;
                ++changes;
            }
        }
        return {text, changes};
    }
    // With no control character, find_if returns the end and the whole text is kept.
    std::u16string line =
        in.substr(0, std::find_if(in.begin(), in.end(), IsLineControl) - in.begin());
    std::u16string text = arrival == Arrival::Whole ? line : before + line;
    // 40000 sevens after "12" make 40002 units, cut to "12" and 32765 sevens. The old text stays
    // and the new one loses its tail.
    if (text.size() > kRoom) {
        text.resize(kRoom);
    }
    // A text that comes in one piece is reported at most once, and not at all if the field ends up
    // as it was.
    return {text, text == before ? 0 : 1};
}

struct WayCase {
    Way way;
    IncomingText incoming;
};

class OneLineRule : public testing::TestWithParam<WayCase> {};

TEST_P(OneLineRule, KeepsWhatComesInUpToItsFirstControlCharacter) {
    const auto& [way, incoming] = GetParam();
    // Cases are made for ways the back end lacks too, so they show up as skipped with the reason
    // instead of vanishing.
    if (const auto why = layerhooks::Lacks(way)) {
        GTEST_SKIP() << "this back end has no such way in: " << *why;
    }
    const Arrival arrival = layerhooks::ArrivalOf(way);
    TProbeForm form;
    ASSERT_TRUE(layerhooks::ShowAndWait(form));
    form.Edit1->SetText("12");
    // Going from the stored "0" to "12" was itself a change, so the count starts again before the
    // text comes in.
    form.changes = 0;
    layerhooks::BringIn(*form.Edit1, way, incoming.text);
    const Outcome expected = Expected(arrival, u"12", incoming.text);
    const std::u16string now = [&] {
        const std::string utf8 = form.Edit1->Text();
        return std::u16string(utf8.begin(), utf8.end()); // the texts here are ASCII
    }();
    // Size and content are checked apart, and the content with EXPECT_TRUE, so that a mismatch in
    // a field of 32767 characters prints its first 40 bytes, not two complete texts.
    EXPECT_EQ(now.size(), expected.text.size());
    EXPECT_TRUE(now == expected.text) << form.Edit1->Text().substr(0, 40);
    EXPECT_EQ(form.changes, expected.changes);
}

std::vector<WayCase> AllCases() {
    std::vector<WayCase> cases;
    for (const Way way : kWays) {
        for (const IncomingText& incoming : kIncoming) {
            // Keys that move the focus or delete do not come in as characters.
            if (layerhooks::ArrivalOf(way) != Arrival::OneByOne || incoming.typeable) {
                cases.push_back({way, incoming});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WaysIn, OneLineRule, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<WayCase>& info) {
                             return std::string(NameOf(info.param.way)) + "_" +
                                    info.param.incoming.name;
                         });

} // namespace
