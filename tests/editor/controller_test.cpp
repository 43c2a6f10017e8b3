// Input scripts through the controller: keys and pointer events on what
// they hit, as a user gives them, and what they do to the song.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/core/controller.hpp"
#include "formats/text_field.hpp"

namespace melvo::editor {
namespace {

// Key builds a fresh press, while Held marks the press as a repeat of a key still down;
// AHeldKeyIsOneStep shows such repeats join the undo step of the first press.
InputEvent Key(int key, unsigned modifiers = kModNone) { return InputEvent::KeyPress(key, modifiers); }
InputEvent Held(int key) { return InputEvent::KeyPress(key, kModNone, true); }
InputEvent Down(Hit hit, PointerButton button = PointerButton::Left) {
    return InputEvent::Pointer(EventKind::PointerDown, hit, button);
}
InputEvent Move(Hit hit) { return InputEvent::Pointer(EventKind::PointerMove, hit); }
// The release point is left empty wherever it does not matter to the test, as after a press on a
// control.
InputEvent Up(Hit hit = {}) { return InputEvent::Pointer(EventKind::PointerUp, hit); }
Hit Cell(int beat, int pitch) { return Hit::Cell(beat, pitch); }

// Collects, in order, the requests the controller returns for each event, so a whole script's
// output can be compared with one expected list.
std::vector<Request> Feed(Controller& controller, const std::vector<InputEvent>& events) {
    std::vector<Request> all;
    for (const InputEvent& event : events) {
        const auto requests = controller.Handle(event);
        all.insert(all.end(), requests.begin(), requests.end());
    }
    return all;
}

NoteSlot Note(int pitch, int instrument) {
    return {static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(instrument)};
}

bool HasRequest(const std::vector<Request>& requests, RequestKind kind) {
    return std::any_of(requests.begin(), requests.end(), [kind](const Request& r) { return r.kind == kind; });
}

struct CursorCase {
    std::string name;
    std::vector<InputEvent> keys;
    Cursor expected;
};

class CursorKeys : public ::testing::TestWithParam<CursorCase> {};

// Besides its position, the cursor's beat must lie in the window of kVisibleBeats beats that
// starts at firstBeat, so any move that leaves the screen also scrolls it.
TEST_P(CursorKeys, MoveAndStopAtTheEdges) {
    Controller controller(EmptySong(150));
    Feed(controller, GetParam().keys);
    EXPECT_EQ(controller.document().cursor(), GetParam().expected);
    const int beat = controller.document().cursor().beat;
    EXPECT_TRUE(beat >= controller.firstBeat() && beat < controller.firstBeat() + kVisibleBeats) << "cursor on screen";
}

std::vector<InputEvent> Times(int count, InputEvent event) {
    return std::vector<InputEvent>(static_cast<std::size_t>(count), event);
}

// A fresh controller's cursor is at beat 0, pitch 7, as LeftStopsAtBeat0 shows. More presses than
// the range has steps show the clamping: 120 Rights stop at beat 95, and 9 Ups from pitch 7 stop
// at 13 rather than reaching 16. PageDown moves the cursor by one screen, 16 beats.
INSTANTIATE_TEST_SUITE_P(
    Keys, CursorKeys,
    ::testing::Values(CursorCase{"LeftStopsAtBeat0", {Key(kKeyLeft)}, {0, 7}},
                      CursorCase{"RightStopsAtBeat95", Times(120, Key(kKeyRight)), {95, 7}},
                      CursorCase{"UpStopsAtPitch13", Times(9, Key(kKeyUp)), {0, 13}},
                      CursorCase{"DownStopsAtPitch1", Times(9, Key(kKeyDown)), {0, 1}},
                      CursorCase{"PageDownIsAScreen", {Key(kKeyPageDown)}, {16, 7}},
                      CursorCase{"PageUpStopsAtBeat0", {Key(kKeyPageDown), Key(kKeyPageUp), Key(kKeyPageUp)}, {0, 7}},
                      CursorCase{"EndAndHome", {Key(kKeyEnd)}, {95, 7}},
                      CursorCase{"HomeAfterEnd", {Key(kKeyEnd), Key(kKeyHome)}, {0, 7}}),
    [](const ::testing::TestParamInfo<CursorCase>& param) { return param.param.name; });

// Looking up each row's key and modifiers, or its control, must give back that row's own action; a
// differing action means an earlier row with the same key or control shadows it. Letters a to o,
// fifteen in all, select an instrument, and p does not.
TEST(ControllerActions, EveryRowOfTheTableReachesItsAction) {
    for (const ActionBinding& binding : ActionTable()) {
        EXPECT_TRUE(binding.key != kKeyNone || binding.control != Control::None) << "a row nothing reaches";
        if (binding.key != kKeyNone) {
            EXPECT_EQ(ActionForKey(binding.key, binding.modifiers), binding.action)
                << "an earlier row hides the row for " << binding.keys << " (" << binding.key << ")";
        }
        if (binding.control != Control::None) {
            EXPECT_EQ(ActionForControl(binding.control), binding.action)
                << "an earlier row hides control " << static_cast<int>(binding.control);
        }
    }
    for (int letter = 'a'; letter <= 'o'; ++letter) {
        EXPECT_EQ(ActionForKey(letter, kModNone), Action::SelectInstrument);
    }
    EXPECT_FALSE(ActionForKey('p', kModNone)) << "p is no instrument";
    EXPECT_FALSE(ActionForKey(kKeyNone, kModNone)) << "the rows of controls alone have no key";
    EXPECT_FALSE(ActionForControl(Control::None));
}

// A key and a click that reach one action change the song, the history and
// what the editor shows in the same way.
struct SameActionCase {
    std::string name;
    std::vector<InputEvent> before;  // both ways
    std::vector<InputEvent> byKey;
    Hit hit;                        // clicked instead
    std::vector<InputEvent> after;  // both ways
};

// Each case names the key script and the control whose click should equal it; `before` sets up a
// state, such as playback running for StopWhenPlaying, and `after` continues both controllers
// alike.
std::vector<SameActionCase> SameActionCases() {
    std::vector<SameActionCase> cases = {
        {"TempoUp", {}, {Key('=')}, Hit::On(Control::TempoUp), {Key('=')}},
        {"TempoDown", {}, {Key('-')}, Hit::On(Control::TempoDown), {}},
        {"Loop", {}, {Key('l', kModCtrl)}, Hit::On(Control::Loop), {}},
        {"Title", {}, {Key(kKeyF2)}, Hit::On(Control::TitleField), {InputEvent::Typed("Tune"), Key(kKeyEnter)}},
        {"Author", {}, {Key(kKeyF3)}, Hit::On(Control::AuthorField), {InputEvent::Typed("Ann"), Key(kKeyEscape)}},
        {"BankName", {}, {Key(kKeyF4)}, Hit::On(Control::BankField), {InputEvent::Typed("x.mvi"), Key(kKeyEnter)}},
        {"Eraser", {}, {Key(kKeyTab)}, Hit::On(Control::Eraser), {Down(Cell(0, 7)), Up()}},
        {"PlayWhenStopped", {}, {Key(' ')}, Hit::On(Control::Play), {}},
        {"StopWhenPlaying", {Key(' ')}, {Key(' ')}, Hit::On(Control::Stop), {}},
        {"PlaceAtACell", {}, {Key(kKeyRight), Key(kKeyRight), Key(kKeyUp), Key(kKeyEnter)}, Cell(2, 8), {}},
    };
    // Instrument n is keyed by the n-th letter from a. Each case first presses Tab, which the
    // Eraser case shows reaches the eraser, then selects the instrument and presses Enter at beat
    // 1, so the two ways are compared on the tool and on the note that follows.
    for (int instrument = 0; instrument < kInstrumentCount; ++instrument) {
        cases.push_back({"Instrument" + std::to_string(instrument),
                         {Key(kKeyTab)},
                         {Key('a' + instrument)},
                         Hit::On(Control::Instrument, instrument),
                         {Key(kKeyRight), Key(kKeyEnter)}});
    }
    return cases;
}

// The start song holds one note at beat 0, slot 0, so that cases such as Eraser at cell (0, 7)
// have something to act on.
TEST(ControllerActions, AKeyAndAClickOnItsControlGiveTheSameDocument) {
    SongRecord start = EmptySong(150);
    start.notes[0][0] = Note(7, 4);
    for (const SameActionCase& test : SameActionCases()) {
        SCOPED_TRACE(test.name);
        Controller byKey(start);
        Controller byClick(start);
        Feed(byKey, test.before);
        Feed(byClick, test.before);
        const std::vector<Request> keyRequests = Feed(byKey, test.byKey);
        // The click is a press on the control followed by a release with an empty hit; its
        // requests must equal those of the key script.
        EXPECT_EQ(keyRequests, Feed(byClick, {Down(test.hit), Up()}));
        const std::vector<Request> afterRequests = Feed(byKey, test.after);
        EXPECT_EQ(afterRequests, Feed(byClick, test.after));
        EXPECT_EQ(byKey.song(), byClick.song());
        // Guards against a case that neither changes the song nor returns a request, which would
        // prove nothing.
        EXPECT_TRUE(byKey.song() != start || !keyRequests.empty()) << "the case shows nothing";
        const ViewModel keyView = byKey.View();
        const ViewModel clickView = byClick.View();
        EXPECT_EQ(keyView.cursor, clickView.cursor);
        EXPECT_EQ(keyView.instrument, clickView.instrument);
        EXPECT_EQ(keyView.tool, clickView.tool);
        EXPECT_EQ(keyView.playing, clickView.playing);
        EXPECT_EQ(keyView.loop, clickView.loop);
        EXPECT_EQ(keyView.editing, clickView.editing);
        EXPECT_EQ(keyView.message, clickView.message);
        EXPECT_EQ(byKey.document().history().size(), byClick.document().history().size());
        // Undoing one step on both sides must give equal songs again, so both ways must have
        // recorded the same history entry.
        Feed(byKey, {Key('z', kModCtrl)});
        Feed(byClick, {Key('z', kModCtrl)});
        EXPECT_EQ(byKey.song(), byClick.song()) << "undone alike";
    }
}

// Traced: d selects instrument 3, Right and Up move to beat 1, pitch 8, and Enter places Note(8,
// 3) in slot 0. Then o selects instrument 14, and Enter places Note(8, 14) in slot 1. The last
// request is a preview carrying 14, 8 and 1, the instrument, pitch and beat of that note. Delete
// then takes slot 1 and Backspace slot 0.
TEST(ControllerKeys, LettersEnterAndDeleteEditAtTheCursor) {
    Controller controller(EmptySong(150));
    const auto requests =
        Feed(controller, {Key('d'), Key(kKeyRight), Key(kKeyUp), Key(kKeyEnter), Key('o'), Key(kKeyEnter)});
    EXPECT_EQ(controller.song().notes[1][0], Note(8, 3));
    EXPECT_EQ(controller.song().notes[1][1], Note(8, 14));
    ASSERT_TRUE(HasRequest(requests, RequestKind::Preview)) << "a placed note sounds at once";
    EXPECT_EQ(requests.back(), (Request{RequestKind::Preview, 14, 8, 1, {}}));
    Feed(controller, {Key(kKeyDelete)});
    EXPECT_EQ(controller.song().notes[1][1], NoteSlot{}) << "the last placed goes first";
    Feed(controller, {Key(kKeyBackspace)});
    EXPECT_EQ(controller.song().notes[1][0], NoteSlot{});
}

// Traced from 150: =, Shift+= and keypad plus each add one, giving 153, and - gives 152. Two undos
// take back the - and the keypad plus, giving 152 again; Ctrl+Y redoes the plus, giving 153.
// Ctrl+Z and then Ctrl+Shift+Z show that the shifted undo key also redoes, ending at 153.
TEST(ControllerKeys, TempoUndoRedo) {
    Controller controller(EmptySong(150));
    Feed(controller, {Key('='), Key('=', kModShift), Key(kKeyKeypadPlus), Key('-')});
    EXPECT_EQ(controller.song().tempo, 152);
    Feed(controller, {Key('z', kModCtrl), Key('z', kModCtrl)});
    EXPECT_EQ(controller.song().tempo, 152);
    Feed(controller, {Key('y', kModCtrl)});
    EXPECT_EQ(controller.song().tempo, 153);
    Feed(controller, {Key('z', kModCtrl), Key('z', kModCtrl | kModShift)});
    EXPECT_EQ(controller.song().tempo, 153);
}

// The press and nine held repeats raise 150 to 160 as one step, and the new press makes 161, so
// one undo gives 160 and the next gives 150.
TEST(ControllerKeys, AHeldKeyIsOneStep) {
    Controller controller(EmptySong(150));
    std::vector<InputEvent> keys = {Key('=')};
    for (int i = 0; i < 9; ++i) {
        keys.push_back(Held('='));
    }
    keys.push_back(Key('='));  // pressed again: a step of its own
    Feed(controller, keys);
    EXPECT_EQ(controller.song().tempo, 161);
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song().tempo, 160);
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song().tempo, 150);
}

// Shift+Right selects beats 0 and 1 and leaves the cursor at beat 1, so three Rights reach beat 4,
// where the paste writes beats 4 and 5. Ctrl+Shift+V at beat 0 inserts the two copied beats
// instead, shifting every later beat by two; beat 95's one note falls off the end and the message
// counts it. Undo restores beat 95, and the final cut empties beats 0 and 1.
TEST(ControllerKeys, SelectCopyCutPasteAndInsert) {
    SongRecord song = EmptySong(150);
    song.notes[0][0] = Note(1, 0);
    song.notes[1][0] = Note(2, 1);
    song.notes[95][0] = Note(3, 2);
    Controller controller(song);
    Feed(controller, {Key(kKeyRight, kModShift), Key('c', kModCtrl), Key(kKeyRight), Key(kKeyRight), Key(kKeyRight),
                      Key('v', kModCtrl)});
    EXPECT_EQ(controller.song().notes[4], song.notes[0]);
    EXPECT_EQ(controller.song().notes[5], song.notes[1]);
    Feed(controller, {Key(kKeyHome), Key('v', kModCtrl | kModShift)});
    EXPECT_EQ(controller.song().notes[0], song.notes[0]);
    EXPECT_EQ(controller.song().notes[2], song.notes[0]) << "the old beats moved two on";
    EXPECT_EQ(controller.song().notes[95], BeatNotes{}) << "beat 95 pushed out";
    EXPECT_NE(controller.View().message.find("1 note pushed past beat 95"), std::string::npos);
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song().notes[95], song.notes[95]) << "undo brings it back";
    Feed(controller, {Key(kKeyHome), Key(kKeyRight, kModShift), Key('x', kModCtrl)});
    EXPECT_EQ(controller.song().notes[0], BeatNotes{});
    EXPECT_EQ(controller.song().notes[1], BeatNotes{});
}

TEST(ControllerKeys, TransposeAndInstrumentOfTheSelection) {
    SongRecord song = EmptySong(150);
    song.notes[0][0] = Note(5, 0);
    song.notes[1][0] = Note(6, 1);
    Controller controller(song);
    Feed(controller,
         {Key(kKeyRight, kModShift), Key(kKeyUp, kModCtrl), Key(kKeyUp, kModCtrl), Key('g'), Key('i', kModCtrl)});
    EXPECT_EQ(controller.song().notes[0][0], Note(7, 6));
    EXPECT_EQ(controller.song().notes[1][0], Note(8, 6));
}

// Insert at beat 0 shifts its notes to beat 1, and Shift+Delete removes the inserted beat, giving
// back exactly the starting song.
TEST(ControllerKeys, InsertAndDeleteBeat) {
    SongRecord song = EmptySong(150);
    song.notes[0][0] = Note(5, 0);
    Controller controller(song);
    Feed(controller, {Key(kKeyInsert)});
    EXPECT_EQ(controller.song().notes[1][0], Note(5, 0));
    Feed(controller, {Key(kKeyDelete, kModShift)});
    EXPECT_EQ(controller.song(), song);
}

// Ctrl+N clears every note as one step, so one undo restores the whole song.
TEST(ControllerKeys, ClearIsUndoable) {
    SongRecord song = EmptySong(150);
    song.notes[40][2] = Note(5, 0);
    Controller controller(song);
    Feed(controller, {Key('n', kModCtrl)});
    EXPECT_EQ(controller.song().notes[40][2], NoteSlot{});
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song(), song);
}

TEST(ControllerKeys, BackspaceInANameTakesAWholeCharacter) {
    // ドレミ.mvs typed, five Backspaces, then é: ドレé, not ドレ, two bytes of ミ and é.
    Controller controller(EmptySong(150));
    // With no file, Ctrl+S opens the save-as prompt, so the typed bytes go into the file name.
    Feed(controller, {Key('s', kModCtrl), InputEvent::Typed("\xe3\x83\x89\xe3\x83\xac\xe3\x83\x9f.mvs")});
    Feed(controller, {Key(kKeyBackspace), Key(kKeyBackspace), Key(kKeyBackspace), Key(kKeyBackspace),
                      Key(kKeyBackspace), InputEvent::Typed("\xc3\xa9")});
    // Enter returns one SaveAs request carrying the name as edited.
    EXPECT_EQ(Feed(controller, {Key(kKeyEnter)}),
              (std::vector<Request>{{RequestKind::SaveAs, 0, 0, 0, "\xe3\x83\x89\xe3\x83\xac\xc3\xa9"}}));
}

// Space alternates between Play and Stop, and a plain Play starts from beat 0. Shift+Space plays
// from the cursor, which End moved to beat 95, and the request carries that 95.
TEST(ControllerKeys, PlayStopAndPlayFromTheCursor) {
    Controller controller(EmptySong(150));
    EXPECT_EQ(Feed(controller, {Key(' ')}), (std::vector<Request>{{RequestKind::Play, 0, 0, 0, {}}}));
    EXPECT_EQ(Feed(controller, {Key(' ')}), (std::vector<Request>{{RequestKind::Stop, 0, 0, 0, {}}}));
    EXPECT_EQ(Feed(controller, {Key(kKeyEnd), Key(' ', kModShift)}),
              (std::vector<Request>{{RequestKind::Play, 0, 0, 95, {}}}));
}

TEST(ControllerKeys, SaveAsksForANameWhenThereIsNoFile) {
    Controller controller(EmptySong(150));
    EXPECT_TRUE(Feed(controller, {Key('s', kModCtrl)}).empty());
    EXPECT_EQ(controller.View().prompt, "Save as: ");
    EXPECT_TRUE(controller.WantsText());
    EXPECT_TRUE(Feed(controller, {Key('x'), InputEvent::Typed("song.mvs")}).empty())
        << "a key while asking is not an edit";
    EXPECT_EQ(Feed(controller, {Key(kKeyEnter)}), (std::vector<Request>{{RequestKind::SaveAs, 0, 0, 0, "song.mvs"}}));
    // Once the controller knows a file exists, Ctrl+S returns a plain Save and opens no prompt.
    controller.SetHasFile(true);
    EXPECT_EQ(Feed(controller, {Key('s', kModCtrl)}), (std::vector<Request>{{RequestKind::Save, 0, 0, 0, {}}}));
}

// A song without changes quits at once. A tempo change makes it unsaved, so Ctrl+Q only asks.
// Answering n keeps the song, and a close request during the question returns nothing; y then
// quits.
TEST(ControllerKeys, QuitAsksFirstWhenThereAreUnsavedChanges) {
    Controller controller(EmptySong(150));
    EXPECT_EQ(Feed(controller, {Key('q', kModCtrl)}), (std::vector<Request>{{RequestKind::Quit, 0, 0, 0, {}}}));
    Feed(controller, {Key('=')});
    EXPECT_TRUE(Feed(controller, {Key('q', kModCtrl)}).empty());
    EXPECT_NE(controller.View().prompt.find("Quit anyway?"), std::string::npos);
    EXPECT_TRUE(Feed(controller, {Key('n')}).empty());
    EXPECT_EQ(controller.song().tempo, 151) << "no means the song stays";
    InputEvent close;
    close.kind = EventKind::CloseRequest;
    EXPECT_TRUE(Feed(controller, {close}).empty());
    EXPECT_EQ(Feed(controller, {Key('y')}), (std::vector<Request>{{RequestKind::Quit, 0, 0, 0, {}}}));
}

TEST(ControllerKeys, HelpOverlay) {
    Controller controller(EmptySong(150));
    Feed(controller, {Key(kKeyF1)});
    EXPECT_TRUE(controller.View().help);
    Feed(controller, {Key(kKeyEscape)});
    EXPECT_FALSE(controller.View().help);
}

// Instrument 5 is chosen by its control, and a click on cell (2, 9) places Note(9, 5) in slot 0,
// previews it and moves the cursor there. A second click on the same cell is refused, since the
// beat would hold that instrument on that pitch twice. Pitches 1 and 2 fill the other two slots,
// so the press on pitch 3 is refused with a cue, a message and no preview. The Up ends that press
// before the right click, which erases slot 0.
TEST(ControllerPointer, ClickPlacesAndRefusesAFourthWithACue) {
    Controller controller(EmptySong(150));
    Feed(controller, {Down(Hit::On(Control::Instrument, 5)), Up()});
    EXPECT_EQ(controller.instrument(), 5);
    const auto requests = Feed(controller, {Down(Cell(2, 9)), Up(Cell(2, 9))});
    EXPECT_EQ(controller.song().notes[2][0], Note(9, 5));
    EXPECT_TRUE(HasRequest(requests, RequestKind::Preview));
    EXPECT_EQ(controller.document().cursor(), (Cursor{2, 9}));
    Feed(controller, {Down(Cell(2, 9)), Up()});
    EXPECT_EQ(controller.View().refusedCell, (Cursor{2, 9})) << "the same instrument twice on a pitch";
    for (int pitch : {1, 2}) {
        Feed(controller, {Down(Cell(2, pitch)), Up()});
    }
    const auto refused = Feed(controller, {Down(Cell(2, 3))});
    EXPECT_FALSE(HasRequest(refused, RequestKind::Preview));
    EXPECT_EQ(controller.View().refusedCell, (Cursor{2, 3}));
    EXPECT_EQ(controller.View().message, "this beat already holds three notes");
    Feed(controller, {Up(), Down(Cell(2, 9), PointerButton::Right), Up()});
    EXPECT_EQ(controller.song().notes[2][0], NoteSlot{}) << "right click erases";
}

// Placing happens once per cell: the repeated moves within one cell leave slot 1 of beat 0 empty.
// The eraser changes only the cells the pointer reports, so beat 1 keeps its note when the pointer
// jumps from beat 0 to 3. The first undo restores the erase drag, and the second takes back the
// whole drawing drag.
TEST(ControllerPointer, ADragIsOneStep) {
    Controller controller(EmptySong(150));
    std::vector<InputEvent> drag = {Down(Cell(0, 4))};
    for (int beat = 0; beat < 6; ++beat) {
        drag.push_back(Move(Cell(beat, 4)));
        drag.push_back(Move(Cell(beat, 4)));  // within the same cell: nothing new
    }
    drag.push_back(Up(Cell(5, 4)));
    Feed(controller, drag);
    for (int beat = 0; beat < 6; ++beat) {
        EXPECT_EQ(controller.song().notes[static_cast<std::size_t>(beat)][0], Note(4, 0));
    }
    EXPECT_EQ(controller.song().notes[0][1], NoteSlot{});
    // The eraser tool drags the notes away again, also as one step.
    Feed(controller, {Key(kKeyTab), Down(Cell(0, 4)), Move(Cell(3, 4)), Up()});
    EXPECT_EQ(controller.song().notes[0][0], NoteSlot{});
    EXPECT_EQ(controller.song().notes[3][0], NoteSlot{});
    EXPECT_EQ(controller.song().notes[1][0], Note(4, 0)) << "the pointer jumped from beat 0 to 3";
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song().notes[0][0], Note(4, 0));
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(controller.song(), EmptySong(150));
}

// Three Backspaces remove the old author's three bytes. The key x in the middle adds nothing,
// since only typed text enters the field. Escape also ends the title edit and keeps the text, cut
// to 32 bytes. The two undos take back the title edit and then the whole author edit, each as one
// step.
TEST(ControllerPointer, NameFieldsAreEditedInPlaceAsOneStep) {
    SongRecord song = EmptySong(150);
    song.author = MakeTextField("Old");
    Controller controller(song);
    Feed(controller, {Down(Hit::On(Control::AuthorField)), Up()});
    EXPECT_EQ(controller.View().editing, TextFieldId::Author);
    Feed(controller, {Key(kKeyBackspace), Key(kKeyBackspace), Key(kKeyBackspace),
                      InputEvent::Typed("Ann\x1b\xc3\xa9 Lee"), Key('x'), Key(kKeyEnter)});
    EXPECT_EQ(FieldText(controller.song().author), "Ann Lee") << "only printable bytes, and keys are not text";
    EXPECT_EQ(controller.View().editing, TextFieldId::None);
    Feed(controller, {Key(kKeyF2), InputEvent::Typed(std::string(40, 'T')), Key(kKeyEscape)});
    EXPECT_EQ(FieldText(controller.song().title), std::string(32, 'T')) << "a field holds 32 bytes";
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(FieldText(controller.song().title), "");
    Feed(controller, {Key('z', kModCtrl)});
    EXPECT_EQ(FieldText(controller.song().author), "Old");
}

// Play, Stop, Loop and TempoUp act on the press alone, with no release needed. A press on the bar
// at beat 95 scrolls to 80, the last screen of 16 beats out of 96; at beat 40 it scrolls to 32,
// putting beat 40 in the middle of the screen.
TEST(ControllerPointer, ControlsAndScrolling) {
    Controller controller(EmptySong(150));
    EXPECT_EQ(Feed(controller, {Down(Hit::On(Control::Play))}),
              (std::vector<Request>{{RequestKind::Play, 0, 0, 0, {}}}));
    EXPECT_EQ(Feed(controller, {Down(Hit::On(Control::Stop))}),
              (std::vector<Request>{{RequestKind::Stop, 0, 0, 0, {}}}));
    const bool loop = controller.loop();
    Feed(controller, {Down(Hit::On(Control::Loop))});
    EXPECT_NE(controller.loop(), loop);
    Feed(controller, {Down(Hit::On(Control::TempoUp)), Down(Hit::On(Control::TempoUp))});
    EXPECT_EQ(controller.song().tempo, 152) << "two clicks, two steps";
    Feed(controller, {Down(Hit::Bar(95))});
    EXPECT_EQ(controller.firstBeat(), 80) << "the last screen, not past it";
    Feed(controller, {Down(Hit::Bar(40))});
    EXPECT_EQ(controller.firstBeat(), 32) << "the beat pointed at in the middle of the screen";
    Feed(controller, {Down(Cell(40, 7)), Up()});
    EXPECT_EQ(controller.song().notes[40][0], Note(7, 0));
    EXPECT_EQ(controller.firstBeat(), 32) << "a click on the screen does not scroll";
}

// Random input, checking after every event what must always hold, then
// undoing everything back to the start and redoing it all to the end.
TEST(ControllerRandom, InvariantsHoldAndHistoryReturnsExactly) {
    // Enter appears twice, so notes are placed more often than any other single key press.
    const std::vector<InputEvent> pool = {Key(kKeyLeft),
                                          Key(kKeyRight),
                                          Key(kKeyUp),
                                          Key(kKeyDown),
                                          Key(kKeyPageDown),
                                          Key(kKeyPageUp),
                                          Key(kKeyEnter),
                                          Key(kKeyEnter),
                                          Key(kKeyDelete),
                                          Key('a'),
                                          Key('g'),
                                          Key('o'),
                                          Key('='),
                                          Key('-'),
                                          Held('='),
                                          Key(kKeyRight, kModShift),
                                          Key('c', kModCtrl),
                                          Key('x', kModCtrl),
                                          Key('v', kModCtrl),
                                          Key('v', kModCtrl | kModShift),
                                          Key(kKeyInsert),
                                          Key(kKeyDelete, kModShift),
                                          Key(kKeyUp, kModCtrl),
                                          Key(kKeyDown, kModCtrl),
                                          Key('i', kModCtrl),
                                          Key(kKeyTab),
                                          Key(kKeyEscape),
                                          Key('z', kModCtrl),
                                          Key('y', kModCtrl),
                                          Down(Cell(3, 5)),
                                          Move(Cell(7, 2)),
                                          Up(),
                                          Down(Cell(1, 13), PointerButton::Right),
                                          Key(kKeyF2),
                                          InputEvent::Typed("ab"),
                                          Key(kKeyEnter)};
    // Twenty seeds of 400 random events each. After every event, each slot must be an empty pair
    // or a staff note, no non-empty note may appear twice in a beat, the cursor must stay within
    // beats 0 to 95 and pitches 1 to 13, and firstBeat within 0 to 80.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        SongRecord start = EmptySong(150);
        start.notes[10][0] = Note(6, 2);
        Controller controller(start);
        for (int step = 0; step < 400; ++step) {
            const std::size_t pick = random() % pool.size();
            controller.Handle(pool[pick]);
            const SongRecord& song = controller.song();
            for (const BeatNotes& beat : song.notes) {
                for (std::size_t a = 0; a < beat.size(); ++a) {
                    ASSERT_TRUE(beat[a].IsEmptyPair() || IsStaffNote(beat[a])) << "seed " << seed;
                    for (std::size_t b = a + 1; b < beat.size(); ++b) {
                        ASSERT_TRUE(beat[a].IsEmptyPair() || beat[a] != beat[b]) << "seed " << seed;
                    }
                }
            }
            const Cursor cursor = controller.document().cursor();
            ASSERT_TRUE(cursor.beat >= 0 && cursor.beat <= 95 && cursor.pitch >= 1 && cursor.pitch <= 13);
            ASSERT_TRUE(controller.firstBeat() >= 0 && controller.firstBeat() <= 80);
        }
        const SongRecord end = controller.song();
        // Escape ends a field edit, as the name-field test shows; two presses before the copy
        // leave no edit that the random script opened still in progress.
        Feed(controller, {Key(kKeyEscape), Key(kKeyEscape)});
        // Undo and redo run on a copy, so the controller itself is left as the script ended.
        Document document = controller.document();
        int undone = 0;
        while (document.Undo()) {
            ++undone;
        }
        // Undoing everything must return exactly the start song and leave it unsaved-free. Redoing
        // as many steps as were undone must then reach the end state again.
        EXPECT_EQ(document.song(), start) << "seed " << seed;
        EXPECT_FALSE(document.dirty());
        for (int i = 0; i < undone; ++i) {
            ASSERT_TRUE(document.Redo());
        }
        EXPECT_EQ(document.song(), end) << "seed " << seed;
    }
}

}  // namespace
}  // namespace melvo::editor

namespace melvo::editor {
namespace {

// With no changes, a dropped file is opened at once. Enter then places a note, making the song
// unsaved, so the next drop only asks a yes-or-no question. Answering n opens nothing; after a new
// drop, y opens the dropped file.
TEST(ControllerFiles, ADroppedFileOpensAtOnceOrAfterAskingWhenUnsaved) {
    Controller controller(EmptySong(150));
    EXPECT_EQ(controller.DropFile("a.mvs"), (std::vector<Request>{{RequestKind::Open, 0, 0, 0, "a.mvs"}}));
    controller.Handle(InputEvent::KeyPress(kKeyEnter));
    EXPECT_TRUE(controller.DropFile("b.mvs").empty());
    EXPECT_FALSE(controller.WantsText()) << "a yes-or-no question";
    EXPECT_TRUE(controller.Handle(InputEvent::KeyPress('n')).empty());
    controller.DropFile("b.mvs");
    EXPECT_EQ(controller.Handle(InputEvent::KeyPress('y')),
              (std::vector<Request>{{RequestKind::Open, 0, 0, 0, "b.mvs"}}));
}

}  // namespace
}  // namespace melvo::editor
