// Turns input events into changes of the document and into requests for the
// shell (sound, files, window). Pure: it never touches a file, a device or
// the clock, so scripted input drives it in tests exactly as a user does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/action_table.hpp"
#include "editor/core/document.hpp"
#include "editor/core/input_event.hpp"
#include "editor/core/view_model.hpp"

namespace melvo::editor {

enum class RequestKind {
    Preview,  // instrument, pitch
    Play,     // beat: from there
    Stop,
    SongChanged,  // the sound should follow the edited song
    LoopChanged,
    Save,        // to the current file, or ask for a name
    SaveAs,      // path
    Open,        // path
    Export,      // path
    ChooseBank,  // path
    Quit,
    ToggleFullscreen,
    RestoreRecovery,
    DiscardRecovery,
};

struct Request {
    RequestKind kind;
    int instrument = 0;
    int pitch = 0;
    int beat = 0;
    std::string path;
    friend bool operator==(const Request&, const Request&) = default;
};

class Controller {
public:
    explicit Controller(const SongRecord& song);

    // Handles one event; what the shell must do comes back in order.
    std::vector<Request> Handle(const InputEvent& event);

    // A file dropped on the window: opened at once, or after a question
    // when there are unsaved changes.
    std::vector<Request> DropFile(const std::string& path);
    // Starts over with another song (a file opened), history and all.
    void Reset(const SongRecord& song);
    // What the shell tells the controller.
    void SetMessage(std::string message) { message_ = std::move(message); }
    void SetPlayingBeat(int beat);  // -1 when stopped
    void SetPlaying(bool playing) { playing_ = playing; }
    void SetHasFile(bool hasFile) { hasFile_ = hasFile; }
    void MarkSaved() { document_.MarkSaved(); }
    // The whole song replaced as one undoable change (a recovery copy restored).
    void ReplaceSong(const SongRecord& song);
    // The start-up question about a recovery copy.
    void AskAboutRecovery(std::string what);

    ViewModel View() const;
    // Whether typed text is wanted now (a name field or a file name).
    bool WantsText() const;
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    const Document& document() const { return document_; }
    const SongRecord& song() const { return document_.song(); }
    bool dirty() const { return document_.dirty(); }
    bool loop() const { return loop_; }
    int instrument() const { return instrument_; }
    int firstBeat() const { return firstBeat_; }

private:
    enum class Question { None, SaveAs, Open, Export, ChooseBank, QuitUnsaved, OpenUnsaved, Recovery };

    void HandleKey(const InputEvent& event, std::vector<Request>& out);
    // Does what the action table's `action` stands for, whichever key or
    // control reached it. `chosenInstrument` is the one SelectInstrument picks;
    // edits join the open step with `mergeKey`.
    void Perform(Action action, int chosenInstrument, std::uint32_t mergeKey, std::vector<Request>& out);
    void HandleQuestionKey(const InputEvent& event, std::vector<Request>& out);
    void HandleFieldKey(const InputEvent& event);
    void HandlePointerDown(const InputEvent& event, std::vector<Request>& out);
    void HandlePointerMove(const InputEvent& event, std::vector<Request>& out);
    // A pointer gesture on the staff: the cursor to the cell, then a note
    // placed or erased there as the keys would.
    void PaintAt(Cursor cell, std::vector<Request>& out);
    void StartPlaying(int fromBeat, std::vector<Request>& out);
    void StopPlaying(std::vector<Request>& out);
    void HandleText(const std::string& text);
    // The text of the field being edited, changed as one step with the rest of its typing.
    void ChangeFieldText(const std::function<void(std::string&)>& change);
    void Ask(Question question, std::string prompt);
    // The question of SaveAs, Open, Export or ChooseBank: a file name to type.
    void AskForFileName(Action action);
    void StartEditing(TextFieldId field);
    void StopEditing();

    // Applies an edit; on success the sound follows, on refusal the reason shows.
    bool Edit(const std::function<EditResult(SongRecord&)>& edit, std::vector<Request>& out, std::uint32_t mergeKey = 0,
              std::optional<Cursor> cell = std::nullopt);
    void PlaceAt(Cursor cell, std::vector<Request>& out, std::uint32_t mergeKey);
    void EraseAt(Cursor cell, std::vector<Request>& out, std::uint32_t mergeKey);
    void MoveCursor(Cursor cursor, bool extendSelection = false);
    void ScrollTo(int firstBeat);
    void KeepCursorVisible();
    BeatRange SelectionOrCursorBeat() const;
    std::uint32_t NewMergeKey() { return ++lastMergeKey_; }
    std::uint32_t HeldKeyMergeKey(const InputEvent& event, Action action);

    Document document_;
    int instrument_ = 0;
    Tool tool_ = Tool::Stamp;
    int firstBeat_ = 0;
    std::optional<int> selectionAnchor_;
    Clip clipboard_;
    bool playing_ = false;
    bool loop_ = true;
    int playingBeat_ = -1;
    bool help_ = false;
    bool hasFile_ = false;
    std::string message_;
    std::string fileName_;
    std::optional<Cursor> refusedCell_;

    Question question_ = Question::None;
    std::string questionPrompt_;
    std::string answer_;
    std::string droppedPath_;

    TextFieldId editing_ = TextFieldId::None;
    std::uint32_t fieldMergeKey_ = 0;

    // A pointer gesture: which button, the last cell it touched, its step.
    std::optional<PointerButton> dragButton_;
    std::optional<Cursor> dragCell_;
    std::uint32_t dragMergeKey_ = 0;

    std::uint32_t lastMergeKey_ = 0;
    std::optional<Action> heldAction_;
    std::uint32_t heldMergeKey_ = 0;
};

}  // namespace melvo::editor
