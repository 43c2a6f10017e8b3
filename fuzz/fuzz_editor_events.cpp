// Any sequence of input events through the editor's controller: what the
// song may hold stays true after every event, the picture draws, and the
// history undoes everything back to the start and redoes it to the end.
#include <cstddef>
#include <cstdint>

#include "editor/core/controller.hpp"
#include "editor/view/view.hpp"
#include "fuzz/editor_event_bytes.hpp"

namespace {

bool Valid(const melvo::editor::Controller& controller) {
    for (const melvo::BeatNotes& beat : controller.song().notes) {
        for (std::size_t a = 0; a < beat.size(); ++a) {
            if (!beat[a].IsEmptyPair() && !melvo::IsStaffNote(beat[a])) {
                return false;
            }
            for (std::size_t b = a + 1; b < beat.size(); ++b) {
                if (!beat[a].IsEmptyPair() && beat[a] == beat[b]) {
                    return false;
                }
            }
        }
    }
    const melvo::editor::Cursor cursor = controller.document().cursor();
    return cursor.beat >= 0 && cursor.beat <= 95 && cursor.pitch >= 1 && cursor.pitch <= 13 &&
           controller.firstBeat() >= 0 && controller.firstBeat() <= 80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace melvo::editor;
    const melvo::SongRecord start = melvo::EmptySong(150);
    Controller controller(start);
    Canvas canvas(kCanvasWidth, kCanvasHeight);
    for (const melvo::fuzz::EditorEvent& event : melvo::fuzz::DecodeEditorEvents({data, size})) {
        controller.Handle(event.For(controller.firstBeat()));
        if (!Valid(controller)) {
            __builtin_trap();
        }
    }
    DrawView(controller.View(), canvas);
    const melvo::SongRecord end = controller.song();
    Document document = controller.document();
    int undone = 0;
    while (document.Undo()) {
        ++undone;
    }
    if (undone < 1000 && document.song() != start) {
        __builtin_trap();
    }
    for (int i = 0; i < undone; ++i) {
        document.Redo();
    }
    if (document.song() != end) {
        __builtin_trap();
    }
    return 0;
}
