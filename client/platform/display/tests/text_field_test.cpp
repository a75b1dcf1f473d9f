#include <gtest/gtest.h>

#include <string>

#include "fakes.h"

namespace boomgrid {
namespace {

using testing::make;

TEST(TextRestrict, RangesSinglesExclusionsAndEscapes) {
  struct Case {
    const char* restrict;
    const char* typed;
    const char* kept;
  };
  // A later item overrides an earlier one: for q against a-z^q, the range allows it, the caret
  // switches to excluding, and the lone q then refuses it, so quiz keeps uiz. A leading caret
  // starts with everything allowed, and a backslash makes the next character literal.
  const Case cases[] = {
      {"A-Za-z0-9", "Ab9 _-!\xc3\xbc", "Ab9"},
      {"A-Za-z0-9.@_", "me.you@x_y z!", "me.you@x_yz"},
      {"^0-9", "a1b2 c", "ab c"},
      {"a-z^q", "quiz", "uiz"},
      {"0-9\\-", "12-3", "12-3"},
      {"\\^a", "a^b", "a^"},
      {"\xc3\xa4-\xc3\xbc", "\xc3\xa4\xc3\xb6x\xc3\xbc", "\xc3\xa4\xc3\xb6\xc3\xbc"},  // a-umlaut to u-umlaut
      {"", "free \xe2\x82\xac text", "free \xe2\x82\xac text"},
  };
  for (const Case& c : cases) {
    TextField field;
    field.restrict = c.restrict;
    field.type_text(c.typed);
    EXPECT_EQ(field.text(), c.kept) << "restrict " << c.restrict;
  }
}

TEST(TextInput, MaxCharsCountsCharactersNotBytes) {
  TextField field;
  field.max_chars = 3;
  field.type_text("\xc3\xbc\xe2\x82\xac");  // two characters, five bytes
  // The count stands at 2, so a fits as the third character and the rest is dropped; the input is
  // cut short, not refused as a whole.
  field.type_text("abc");
  // The literal is split because a hex escape takes in all the hex digits that follow it, and the
  // letter a would become one of them.
  EXPECT_EQ(field.text(), "\xc3\xbc\xe2\x82\xac" "a");
}

TEST(TextInput, BackspaceRemovesOneWholeCharacter) {
  TextField field;
  field.set_text("a\xe2\x82\xac\xc3\xa9");
  field.erase_last_character();
  EXPECT_EQ(field.text(), "a\xe2\x82\xac");
  field.erase_last_character();
  EXPECT_EQ(field.text(), "a");
  field.erase_last_character();
  field.erase_last_character();
  EXPECT_EQ(field.text(), "");
}

TEST(TextInput, ControlCharactersAreDroppedAndLineBreaksKeptOnlyWhenMultiline) {
  TextField single;
  single.type_text("a\tb\nc\x7f");
  EXPECT_EQ(single.text(), "abc");
  TextField multi;
  multi.multiline = true;
  multi.type_text("a\nb");
  EXPECT_EQ(multi.text(), "a\nb");
}

TEST(TextInput, OnChangeFollowsEditsByThePlayerOnly) {
  TextField field;
  field.restrict = "0-9";
  int changes = 0;
  field.on_change = [&] { ++changes; };
  // set_text does not report, and the refused x returns before on_change. The two counted changes
  // are 3x4 (12 to 1234) and the erase (1234 to 123).
  field.set_text("12");
  field.type_text("x");    // refused entirely
  field.type_text("3x4");  // one edit
  field.erase_last_character();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(field.text(), "123");
}

TEST(TextInput, SelectAllMakesTypingReplaceTheText) {
  TextField field;
  field.set_text("old message");
  // Typing replaces the selected text and drops the selection, so it has to be selected again
  // below before the erase.
  field.select_all();
  field.type_text("n");
  EXPECT_EQ(field.text(), "n");
  field.select_all();
  field.erase_last_character();
  EXPECT_EQ(field.text(), "");
}

TEST(TextInput, TheStageTypesIntoTheFocusedInputFieldBeforeKeyListenersRun) {
  testing::StageFixture f;
  auto field = make<TextField>("chat_text");
  field->input = true;
  f.stage.root().add_child(field);
  std::string seen_in_listener;
  f.stage.on_key_down = [&](const KeyEvent& key) {
    if (key.code == keycode::enter) seen_in_listener = field->text();
  };
  f.stage.text_input("hi");  // no focus yet
  EXPECT_EQ(field->text(), "");
  f.stage.set_focus(field.get());
  f.stage.text_input("h\xc3\xa9");
  // The key's text appends an exclamation mark and backspace takes it off again. If one of the two
  // did not reach the field, the text would end as h or as hé!.
  f.stage.key_down({'X', "!"});
  f.stage.key_down({keycode::backspace, ""});
  f.stage.key_down({keycode::enter, ""});
  EXPECT_EQ(field->text(), "h\xc3\xa9");
  EXPECT_EQ(seen_in_listener, "h\xc3\xa9");

  field->input = false;  // a label takes no typing even with focus
  f.stage.text_input("x");
  EXPECT_EQ(field->text(), "h\xc3\xa9");
}

TEST(TextLayoutTest, WidthHeightAndWrapping) {
  testing::HalfEmMetrics metrics;
  TextFormat format;
  format.size = 10;  // 5 px per character, 12 px per line
  TextField field;
  field.metrics = &metrics;
  field.format = format;
  field.w = 64;  // 60 px inside the gutters: 12 characters
  field.set_text("name [12]");
  EXPECT_FLOAT_EQ(field.text_width(), 45);
  EXPECT_FLOAT_EQ(field.text_height(), 12);

  // The widest line counts: "two three" has 9 characters, 45 px. The text splits at the line break
  // although multiline is still false, because layout looks at that flag just for wrapping.
  field.set_text("one\ntwo three");
  EXPECT_FLOAT_EQ(field.text_width(), 45);
  EXPECT_FLOAT_EQ(field.text_height(), 24);

  // Wrapping needs both flags. "alpha beta" takes 50 of the 60 px; with gamma it would be 16
  // characters or 80 px, so gamma starts the second line, which comes to 55 px.
  field.multiline = true;
  field.word_wrap = true;
  field.set_text("alpha beta gamma delta");
  const TextLayout wrapped = field.layout();
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_EQ(wrapped.lines[0].text, "alpha beta");
  EXPECT_EQ(wrapped.lines[1].text, "gamma delta");
  EXPECT_FLOAT_EQ(wrapped.lines[1].y, text_gutter + 12);

  field.set_text("abcdefghijklmnopqrstuvwxyz");  // longer than a line: broken inside the word
  // At 12 characters a line, the 26 letters break into 12, 12 and 2.
  EXPECT_EQ(field.layout().lines.size(), 3u);

  // Empty text still lays out as one empty line, but its height is reported as 0 and not 12.
  field.set_text("");
  EXPECT_FLOAT_EQ(field.text_width(), 0);
  EXPECT_FLOAT_EQ(field.text_height(), 0);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
  testing::HalfEmMetrics metrics;
  TextFormat format;
  format.size = 10;
  struct Case {
    TextFormat::Align align;
    float x;
  };
  // "abcd" is 20 px wide: left starts at the 2 px gutter, center at (100 - 20) / 2 = 40, right at
  // 100 - 2 - 20 = 78.
  for (const Case c : {Case{TextFormat::Align::left, 2}, Case{TextFormat::Align::center, 40},
                       Case{TextFormat::Align::right, 78}}) {
    format.align = c.align;
    const TextLayout placed = layout_text(format, "abcd", 100, false, &metrics);
    EXPECT_FLOAT_EQ(placed.lines[0].x, c.x);
  }
}

TEST(TextLayoutTest, ALineTooWideEndsInAnEllipsisThatFits) {
  testing::HalfEmMetrics metrics;
  TextFormat format;
  format.size = 10;  // 5 px per character
  struct Case {
    const char* text;
    float box_w;  // 4 px of gutters
    const char* shown;
  };
  // A box of 54 leaves 50 px, or 10 characters. "Red Fox Team" in 49 has room for 9: keeping 8
  // would end in a blank, which is dropped. In a box of 6 the bare ellipsis comes back although
  // its 5 px exceed the 2 px available.
  for (const Case c : {
           Case{"Blue Jay", 54, "Blue Jay"},                         // fits: as it is
           Case{"abcdefghij", 54, "abcdefghij"},                     // exactly the width
           Case{"", 54, ""},
           Case{"Waiting for player...", 54, "Waiting f\u2026"},    // 9 kept + the ellipsis
           Case{"Red Fox Team", 49, "Red Fox\u2026"},               // no blank before the ellipsis
           Case{"G\u00f6lgeli \u00c7akal", 54, "G\u00f6lgeli \u00c7\u2026"},  // cut between whole characters
           Case{"Gold Bee", 6, "\u2026"},                           // no room even for one character
       }) {
    EXPECT_EQ(fit_line(format, c.text, c.box_w, &metrics), c.shown) << c.text << " in " << c.box_w;
  }
}

TEST(TextInput, PasswordsShowAsterisksPerCharacter) {
  TextField field;
  field.password = true;
  field.set_text("p\xc3\xa4ss");
  // The a-umlaut takes two bytes but gives one asterisk, so five bytes show as four, while text()
  // still returns the real content.
  EXPECT_EQ(field.shown_text(), "****");
  EXPECT_EQ(field.text(), "p\xc3\xa4ss");
}

}  // namespace
}  // namespace boomgrid
