/*
 * Turns input events into edits of the Document and into a list of Requests that the shell carries
 * out in order. Handle sends each event down one of three paths: a key goes to an open question,
 * to a name field being typed, or to the action table; pointer events paint on the staff or press
 * a control. Keys and clicks both end in Perform, which edits through Edit so that refusals,
 * pushed-out notes and SongChanged are handled the same way. Undo steps are grouped by merge keys:
 * a held key, a pointer stroke or one session of typing a name each share one key. Any new press
 * or stroke closes the step first.
 */
#include "editor/core/controller.hpp"

#include <algorithm>

#include "formats/text_field.hpp"

namespace melvo::editor {
namespace {

// The largest left edge of the view, so a full window still fits in the song.
constexpr int kLastFirstBeat = kBeatsPerSong - kVisibleBeats;

// Title is the fallback for any id other than Author or BankName, including None.
TextField& FieldOf(SongRecord& song, TextFieldId field) {
    switch (field) {
        case TextFieldId::Author:
            return song.author;
        case TextFieldId::BankName:
            return song.bankName;
        default:
            return song.title;
    }
}

// A request that carries no instrument, pitch, beat or path.
Request Simple(RequestKind kind) { return {kind, 0, 0, 0, {}}; }

bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

// For a count of 1 this gives "1 note pushed past beat 95; undo brings it back", and for 3 it
// gives "3 notes … them back".
std::string NotesPushedOutText(int count) {
    return std::to_string(count) + (count == 1 ? " note" : " notes") + " pushed past beat 95; undo brings " +
           (count == 1 ? "it" : "them") + " back";
}

// A typed name may hold characters of several bytes (UTF-8, as SDL types
// them): Backspace takes the whole last character, never half of one.
void RemoveLastCharacter(std::string& text) {
    // A continuation byte of UTF-8 has the bit pattern 10xxxxxx.
    const auto isContinuation = [&text](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    // The text must not be empty, because size() - 1 would wrap around; the question path checks
    // for this first.
    std::size_t start = text.size() - 1;
    // At most three steps back, since a UTF-8 character is at most four bytes long.
    for (int step = 0; step < 3 && start > 0 && isContinuation(start); ++step) {
        --start;
    }
    // A three-byte character at the end steps back over its two continuation bytes to a lead byte
    // (>= 0xC0), and all three bytes are erased. A plain ASCII byte, or stray continuation bytes
    // with no lead, loses only the last byte.
    const bool leadByte = static_cast<unsigned char>(text[start]) >= 0xC0;
    text.erase(leadByte ? start : text.size() - 1);
}

}  // namespace

// The Document starts with the song and an empty history.
Controller::Controller(const SongRecord& song) : document_(song) {}

// A fresh Document drops the whole undo history. The instrument, tool, loop, clipboard and message
// carry over unchanged.
void Controller::Reset(const SongRecord& song) {
    document_ = Document(song);
    firstBeat_ = 0;
    selectionAnchor_.reset();
    refusedCell_.reset();
    editing_ = TextFieldId::None;
    question_ = Question::None;
    dragButton_.reset();
}

// The step is closed on both sides so the replacement stands as its own undo step. If the song is
// equal to the current one, Apply records nothing.
void Controller::ReplaceSong(const SongRecord& song) {
    document_.CloseStep();
    document_.Apply([&song](SongRecord& s) {
        s = song;
        return EditResult{};
    });
    document_.CloseStep();
}

void Controller::SetPlayingBeat(int beat) {
    playingBeat_ = beat;
    // A beat of -1 (stopped) never scrolls. A playing beat outside the window moves the view's
    // left edge onto it, within ScrollTo's clamp.
    if (beat >= 0 && (beat < firstBeat_ || beat >= firstBeat_ + kVisibleBeats)) {
        ScrollTo(beat);
    }
}

std::vector<Request> Controller::DropFile(const std::string& path) {
    if (!dirty()) {
        return {{RequestKind::Open, 0, 0, 0, path}};
    }
    // The path waits here until the question is answered with 'y'.
    droppedPath_ = path;
    Ask(Question::OpenUnsaved, "Unsaved changes. Open the dropped file anyway? (y/n)");
    return {};
}

void Controller::AskAboutRecovery(std::string what) { Ask(Question::Recovery, std::move(what)); }

void Controller::AskForFileName(Action action) {
    if (action == Action::Open) {
        Ask(Question::Open, dirty() ? "Open (unsaved changes are lost): " : "Open: ");
    } else if (action == Action::Export) {
        Ask(Question::Export, "Export to (.wav .flac .ogg .mid): ");
    } else if (action == Action::ChooseBank) {
        Ask(Question::ChooseBank, "Bank file for this session: ");
    } else {
        Ask(Question::SaveAs, "Save as: ");
    }
}

void Controller::Ask(Question question, std::string prompt) {
    // Any field being typed ends first, so its step closes and the next typed text goes to the
    // answer.
    StopEditing();
    question_ = question;
    questionPrompt_ = std::move(prompt);
    answer_.clear();
}

bool Controller::WantsText() const {
    // The yes/no questions are answered by single keys in HandleQuestionKey, so they take no typed
    // text.
    return editing_ != TextFieldId::None || (question_ != Question::None && question_ != Question::QuitUnsaved &&
                                             question_ != Question::OpenUnsaved && question_ != Question::Recovery);
}

std::vector<Request> Controller::Handle(const InputEvent& event) {
    std::vector<Request> out;
    if (event.kind == EventKind::Key || event.kind == EventKind::PointerDown) {
        // Only key presses and pointer presses clear the refused-cell cue; moves, wheel and text
        // keep it showing.
        refusedCell_.reset();  // the cue lasts until the next action
    }
    switch (event.kind) {
        case EventKind::Key:
            if (question_ != Question::None) {
                HandleQuestionKey(event, out);
            } else if (editing_ != TextFieldId::None) {
                HandleFieldKey(event);
            } else {
                HandleKey(event, out);
            }
            break;
        case EventKind::Text:
            HandleText(event.text);
            break;
        case EventKind::PointerDown:
            // While a question is open, clicks are ignored and only keys answer it.
            if (question_ == Question::None) {
                HandlePointerDown(event, out);
            }
            break;
        case EventKind::PointerMove:
            HandlePointerMove(event, out);
            break;
        case EventKind::PointerUp:
            // Ending the stroke closes its step, so a later stroke with its own key never joins
            // it.
            dragButton_.reset();
            dragCell_.reset();
            document_.CloseStep();
            break;
        case EventKind::Wheel:
            // Each wheel unit moves the view 4 beats, then ScrollTo clamps the result.
            ScrollTo(firstBeat_ + event.wheel * 4);
            break;
        case EventKind::CloseRequest:
            if (question_ == Question::None) {
                // Forgetting the held action makes a later key repeat start a new step.
                heldAction_.reset();
                Perform(Action::Quit, instrument_, NewMergeKey(), out);
            }
            break;
    }
    return out;
}

void Controller::HandleKey(const InputEvent& event, std::vector<Request>& out) {
    const std::optional<Action> action = ActionForKey(event.key, event.modifiers);
    if (!action) {
        return;
    }
    // A repeat of the same held action keeps the step open, so the edits of one held key undo
    // together.
    if (!event.repeat || heldAction_ != action) {
        document_.CloseStep();  // every new key press is a step of its own
    }
    // Only SelectInstrument takes its instrument from the key: 'c' gives 2.
    const int instrument = *action == Action::SelectInstrument ? event.key - 'a' : instrument_;
    Perform(*action, instrument, HeldKeyMergeKey(event, *action), out);
}

std::uint32_t Controller::HeldKeyMergeKey(const InputEvent& event, Action action) {
    // A fresh press, or a repeat that belongs to a different action, gets a new key. Repeats of
    // the same action reuse it, so holding TransposeUp builds one step.
    if (!event.repeat || heldAction_ != action) {
        heldAction_ = action;
        heldMergeKey_ = NewMergeKey();
    }
    return heldMergeKey_;
}

void Controller::Perform(Action action, int chosenInstrument, std::uint32_t mergeKey, std::vector<Request>& out) {
    const Cursor cursor = document_.cursor();
    switch (action) {
        // Cursor moves are clamped by Document::SetCursor to beats 0..95 and pitches 1..13, and
        // the view follows.
        case Action::CursorLeft:
            MoveCursor({cursor.beat - 1, cursor.pitch});
            break;
        case Action::CursorRight:
            MoveCursor({cursor.beat + 1, cursor.pitch});
            break;
        case Action::CursorUp:
            MoveCursor({cursor.beat, cursor.pitch + 1});
            break;
        case Action::CursorDown:
            MoveCursor({cursor.beat, cursor.pitch - 1});
            break;
        case Action::ScreenLeft:
            MoveCursor({cursor.beat - kVisibleBeats, cursor.pitch});
            break;
        case Action::ScreenRight:
            MoveCursor({cursor.beat + kVisibleBeats, cursor.pitch});
            break;
        case Action::FirstBeat:
            MoveCursor({0, cursor.pitch});
            break;
        case Action::LastBeat:
            MoveCursor({kLastBeat, cursor.pitch});
            break;
        case Action::SelectLeft:
            MoveCursor({cursor.beat - 1, cursor.pitch}, true);
            break;
        case Action::SelectRight:
            MoveCursor({cursor.beat + 1, cursor.pitch}, true);
            break;
        // Picking an instrument also returns from the eraser to the stamp.
        case Action::SelectInstrument:
            instrument_ = chosenInstrument;
            tool_ = Tool::Stamp;
            break;
        case Action::PlaceNote:
            PlaceAt(cursor, out, mergeKey);
            break;
        case Action::EraseNote:
            EraseAt(cursor, out, mergeKey);
            break;
        case Action::PlayStop:
            if (playing_) {
                StopPlaying(out);
            } else {
                StartPlaying(0, out);
            }
            break;
        case Action::Play:
            StartPlaying(0, out);
            break;
        case Action::Stop:
            StopPlaying(out);
            break;
        case Action::PlayFromCursor:
            StartPlaying(cursor.beat, out);
            break;
        case Action::ToggleLoop:
            loop_ = !loop_;
            out.push_back(Simple(RequestKind::LoopChanged));
            break;
        case Action::TempoUp:
            Edit([](SongRecord& s) { return StepTempo(s, 1); }, out, mergeKey);
            break;
        case Action::TempoDown:
            Edit([](SongRecord& s) { return StepTempo(s, -1); }, out, mergeKey);
            break;
        case Action::Undo:
        case Action::Redo:
            // The restored state brings its own cursor back, so the view may need to scroll to it.
            if (action == Action::Undo ? document_.Undo() : document_.Redo()) {
                KeepCursorVisible();
                out.push_back(Simple(RequestKind::SongChanged));
            } else {
                message_ = action == Action::Undo ? "nothing to undo" : "nothing to redo";
            }
            break;
        case Action::Copy:
        case Action::Cut: {
            const BeatRange range = SelectionOrCursorBeat();
            // The clipboard is filled before the cut clears the beats. Cut runs with merge key 0,
            // so it is always a step of its own.
            clipboard_ = CopyBeats(song(), range);
            message_ = std::to_string(range.size()) + (range.size() == 1 ? " beat" : " beats") +
                       (action == Action::Copy ? " copied" : " cut");
            if (action == Action::Cut) {
                Edit([range](SongRecord& s) { return ClearBeats(s, range); }, out);
            }
            break;
        }
        case Action::PasteOver:
            // `this` is captured to read clipboard_ when the edit runs inside Apply.
            Edit([this, cursor](SongRecord& s) { return editor::PasteOver(s, cursor.beat, clipboard_); }, out);
            break;
        case Action::PasteInsert:
            Edit([this, cursor](SongRecord& s) { return editor::PasteInsert(s, cursor.beat, clipboard_); }, out);
            break;
        case Action::InsertBeat:
            Edit([cursor](SongRecord& s) { return editor::InsertBeat(s, cursor.beat); }, out, mergeKey);
            break;
        case Action::DeleteBeat:
            Edit([cursor](SongRecord& s) { return editor::DeleteBeat(s, cursor.beat); }, out, mergeKey);
            break;
        case Action::TransposeUp:
        case Action::TransposeDown: {
            const BeatRange range = SelectionOrCursorBeat();
            const int steps = action == Action::TransposeUp ? 1 : -1;
            Edit([range, steps](SongRecord& s) { return Transpose(s, range, steps); }, out, mergeKey);
            break;
        }
        case Action::SetSelectionInstrument: {
            const BeatRange range = SelectionOrCursorBeat();
            const int instrument = instrument_;
            Edit([range, instrument](SongRecord& s) { return ChangeInstrument(s, range, instrument); }, out);
            break;
        }
        case Action::ClearSong:
            // The message appears only when Edit succeeds; a refusal shows its own reason instead.
            if (Edit([](SongRecord& s) { return editor::ClearSong(s); }, out)) {
                message_ = "song cleared; undo brings it back";
            }
            break;
        case Action::ToggleEraser:
            tool_ = tool_ == Tool::Eraser ? Tool::Stamp : Tool::Eraser;
            break;
        case Action::ChooseEraser:
            tool_ = Tool::Eraser;
            break;
        case Action::EditTitle:
        case Action::EditAuthor:
        case Action::EditBankName:
            StartEditing(action == Action::EditTitle    ? TextFieldId::Title
                         : action == Action::EditAuthor ? TextFieldId::Author
                                                        : TextFieldId::BankName);
            break;
        case Action::Save:
            // With no file yet, Save becomes the Save as question.
            if (hasFile_) {
                out.push_back(Simple(RequestKind::Save));
                break;
            }
            AskForFileName(Action::SaveAs);
            break;
        case Action::SaveAs:
        case Action::Open:
        case Action::Export:
        case Action::ChooseBank:
            AskForFileName(action);
            break;
        case Action::Quit:
            if (dirty()) {
                Ask(Question::QuitUnsaved, "Unsaved changes. Quit anyway? (y/n)");
            } else {
                out.push_back(Simple(RequestKind::Quit));
            }
            break;
        case Action::Help:
            help_ = !help_;
            break;
        case Action::Fullscreen:
            out.push_back(Simple(RequestKind::ToggleFullscreen));
            break;
        case Action::Cancel:
            help_ = false;
            // Escape closes the help and drops the selection; the cursor stays where it is.
            selectionAnchor_.reset();
            break;
    }
}

void Controller::HandleQuestionKey(const InputEvent& event, std::vector<Request>& out) {
    const Question question = question_;
    const bool yesNo =
        question == Question::QuitUnsaved || question == Question::OpenUnsaved || question == Question::Recovery;
    if (yesNo) {
        // Only y, n and Escape close a yes/no question. Any other key leaves it open and does
        // nothing.
        if (event.key == 'y' || event.key == 'n' || event.key == kKeyEscape) {
            question_ = Question::None;
            const bool yes = event.key == 'y';
            if (question == Question::QuitUnsaved && yes) {
                out.push_back(Simple(RequestKind::Quit));
            } else if (question == Question::OpenUnsaved && yes) {
                out.push_back({RequestKind::Open, 0, 0, 0, droppedPath_});
            } else if (question == Question::Recovery) {
                out.push_back(Simple(yes ? RequestKind::RestoreRecovery : RequestKind::DiscardRecovery));
            }
        }
        return;
    }
    if (event.key == kKeyEscape) {
        question_ = Question::None;
    } else if (event.key == kKeyBackspace && !answer_.empty()) {
        RemoveLastCharacter(answer_);
    } else if (event.key == kKeyEnter) {
        question_ = Question::None;
        // Enter on an empty answer closes the question and sends no request.
        if (answer_.empty()) {
            return;
        }
        // The question decides the request kind, and ChooseBank is the remaining case.
        const RequestKind kind = question == Question::SaveAs   ? RequestKind::SaveAs
                                 : question == Question::Open   ? RequestKind::Open
                                 : question == Question::Export ? RequestKind::Export
                                                                : RequestKind::ChooseBank;
        out.push_back({kind, 0, 0, 0, answer_});
    }
}

void Controller::HandleFieldKey(const InputEvent& event) {
    // Other keys are ignored here, because typed characters arrive as Text events.
    if (event.key == kKeyEnter || event.key == kKeyEscape || event.key == kKeyTab) {
        StopEditing();
    } else if (event.key == kKeyBackspace) {
        ChangeFieldText([](std::string& value) {
            if (!value.empty()) {
                value.pop_back();
            }
        });
    }
}

void Controller::HandleText(const std::string& text) {
    if (question_ != Question::None) {
        // The text is added as typed, with no filter, so file names may hold any UTF-8.
        answer_ += text;
        return;
    }
    if (editing_ == TextFieldId::None) {
        return;
    }
    ChangeFieldText([&text](std::string& value) {
        for (const char c : text) {
            // Fields take only ASCII from space to '~', up to kTextFieldSize. Once a field is
            // full, more typing changes nothing, and Apply then records no step.
            if (IsPrintable(c) && value.size() < kTextFieldSize) {
                value += c;
            }
        }
    });
}

void Controller::ChangeFieldText(const std::function<void(std::string&)>& change) {
    const TextFieldId field = editing_;
    // The requests are thrown away, so typing a name never sends SongChanged.
    std::vector<Request> ignored;  // the sound does not follow a name being typed
    Edit(
        [field, &change](SongRecord& s) {
            // The field is read as a string, changed, and written back with MakeTextField. All
            // typing shares fieldMergeKey_, so it can join one undo step.
            std::string value = FieldText(FieldOf(s, field));
            change(value);
            FieldOf(s, field) = MakeTextField(value);
            return EditResult{};
        },
        ignored, fieldMergeKey_);
}

void Controller::StartEditing(TextFieldId field) {
    editing_ = field;
    // Closing the step keeps the typing from joining an edit made before the field was opened.
    fieldMergeKey_ = NewMergeKey();
    document_.CloseStep();
}

void Controller::StopEditing() {
    if (editing_ != TextFieldId::None) {
        editing_ = TextFieldId::None;
        document_.CloseStep();
    }
}

void Controller::HandlePointerDown(const InputEvent& event, std::vector<Request>& out) {
    // A click anywhere ends the typing of a name field.
    StopEditing();
    const Hit& hit = event.hit;
    switch (hit.kind) {
        case HitKind::StaffCell:
            // Each stroke starts a step with a new key, and every cell it paints joins that step.
            document_.CloseStep();
            dragButton_ = event.button;
            dragMergeKey_ = NewMergeKey();
            PaintAt({hit.beat, hit.pitch}, out);
            break;
        case HitKind::Control:
            if (const std::optional<Action> action = ActionForControl(hit.control)) {
                // hit.index reaches Perform as the chosen instrument, so an instrument control
                // picks its own instrument.
                Perform(*action, hit.index, NewMergeKey(), out);
            }
            break;
        case HitKind::ScrollBar:
            // The clicked beat is centred: with firstBeat = beat - kVisibleBeats/2, then clamped.
            ScrollTo(hit.beat - kVisibleBeats / 2);
            break;
        case HitKind::Nothing:
            break;
    }
}

void Controller::HandlePointerMove(const InputEvent& event, std::vector<Request>& out) {
    // Painting happens only while a button is held, and only when the pointer enters a different
    // cell than the last one painted.
    if (dragButton_ && event.hit.kind == HitKind::StaffCell && dragCell_ != Cursor{event.hit.beat, event.hit.pitch}) {
        PaintAt({event.hit.beat, event.hit.pitch}, out);
    }
}

void Controller::PaintAt(Cursor cell, std::vector<Request>& out) {
    dragCell_ = cell;
    MoveCursor(cell);
    // Only the left button with the stamp tool places a note. The right button, or the eraser
    // tool, erases.
    const bool place = *dragButton_ == PointerButton::Left && tool_ == Tool::Stamp;
    Perform(place ? Action::PlaceNote : Action::EraseNote, instrument_, dragMergeKey_, out);
}

void Controller::StartPlaying(int fromBeat, std::vector<Request>& out) {
    // playing_ is set at once, and the shell can correct it later through SetPlaying.
    playing_ = true;
    out.push_back({RequestKind::Play, 0, 0, fromBeat, {}});
}

void Controller::StopPlaying(std::vector<Request>& out) {
    playing_ = false;
    out.push_back(Simple(RequestKind::Stop));
}

bool Controller::Edit(const std::function<EditResult(SongRecord&)>& edit, std::vector<Request>& out,
                      std::uint32_t mergeKey, std::optional<Cursor> cell) {
    // A copy of the song is kept only to tell whether the edit really changed it.
    const SongRecord before = song();
    const EditResult result = document_.Apply(edit, mergeKey);
    if (!result.ok()) {
        message_ = std::string(RefusalText(result.refusal));
        // The refused cell marks where the cue shows; edits with no cell, like paste or transpose,
        // mark the cursor instead.
        refusedCell_ = cell.value_or(document_.cursor());
        return false;
    }
    if (result.notesPushedOut > 0) {
        message_ = NotesPushedOutText(result.notesPushedOut);
    }
    // Returns true even when the song is unchanged, in which case the sound is not told to follow.
    if (song() != before) {
        out.push_back(Simple(RequestKind::SongChanged));
    }
    return true;
}

void Controller::PlaceAt(Cursor cell, std::vector<Request>& out, std::uint32_t mergeKey) {
    const int instrument = instrument_;
    if (Edit([cell, instrument](SongRecord& s) { return PlaceNote(s, cell.beat, cell.pitch, instrument); }, out,
             mergeKey, cell)) {
        out.push_back({RequestKind::Preview, instrument, cell.pitch, cell.beat, {}});
    }
}

void Controller::EraseAt(Cursor cell, std::vector<Request>& out, std::uint32_t mergeKey) {
    Edit([cell](SongRecord& s) { return EraseNote(s, cell.beat, cell.pitch); }, out, mergeKey, cell);
}

void Controller::MoveCursor(Cursor cursor, bool extendSelection) {
    const Cursor old = document_.cursor();
    // The anchor is set at the old beat on the first selecting move and kept through later ones; a
    // plain move drops it. For example, from beat 10, SelectRight twice gives anchor 10, cursor
    // 12, and range 10..12.
    if (extendSelection && !selectionAnchor_) {
        selectionAnchor_ = old.beat;
    } else if (!extendSelection) {
        selectionAnchor_.reset();
    }
    document_.SetCursor(cursor);
    KeepCursorVisible();
}

// Clamping keeps a whole window inside the song, whatever the wheel or scroll bar asked for.
void Controller::ScrollTo(int firstBeat) { firstBeat_ = std::clamp(firstBeat, 0, kLastFirstBeat); }

void Controller::KeepCursorVisible() {
    const int beat = document_.cursor().beat;
    if (beat < firstBeat_) {
        // The view scrolls as little as needed: a cursor past the right edge becomes the last
        // visible beat.
        ScrollTo(beat);
    } else if (beat >= firstBeat_ + kVisibleBeats) {
        ScrollTo(beat - kVisibleBeats + 1);
    }
}

BeatRange Controller::SelectionOrCursorBeat() const {
    const int beat = document_.cursor().beat;
    if (!selectionAnchor_) {
        return {beat, beat};
    }
    // The range has its ends in order and includes both. With no anchor it is the cursor's single
    // beat.
    return {std::min(beat, *selectionAnchor_), std::max(beat, *selectionAnchor_)};
}

ViewModel Controller::View() const {
    return {
        .song = &song(),
        .cursor = document_.cursor(),
        .selection = selectionAnchor_ ? std::optional(SelectionOrCursorBeat()) : std::nullopt,
        .instrument = instrument_,
        .tool = tool_,
        .firstBeat = firstBeat_,
        .playingBeat = playingBeat_,
        .playing = playing_,
        .loop = loop_,
        .dirty = dirty(),
        .help = help_,
        .editing = editing_,
        .refusedCell = refusedCell_,
        .fileName = fileName_,
        .message = message_,
        .prompt = question_ != Question::None ? questionPrompt_ + answer_ : std::string(),
    };
}

}  // namespace melvo::editor
