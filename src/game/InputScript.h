#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// An input script: the platform's input events, one a line, each after a number of frames,
// and the lines that steer a scripted run. The recorder writes the event lines; people
// write the rest. A line is, after an optional count of frames to wait since the line
// before (0 when left out):
//   key down K | key up K          K a key code (13), a letter (W) or a key name (Escape)
//   text TEXT                      typed text, to the end of the line
//   mouse down B X Y | mouse up B X Y | mouse move X Y DX DY | mouse wheel D
//   pad P connect [NAME] | pad P disconnect | pad P button B V | pad P axis A V
//                                  P a slot (0 to 3), or the name of a virtual pad
//                                  (a letter first), which enters through SDL
//   sync TEXT                      wait for an output line holding TEXT
//   shot NAME                      draw the frame and write it to NAME.png beside the
//                                  command (a file name, no folder)
// A line that is only a count waits that many frames; "#" starts a comment line.
class InputScript {
public:
    // The most frames a sync waits before the run fails.
    static constexpr int32_t SYNC_FRAMES = 3000;
    // More frames than this in one line is taken for a slip of the keyboard: they are over
    // five hours of play.
    static constexpr int32_t MOST_FRAMES_PER_LINE = 1000000;
    // A script file larger than this is refused unread: a recording of hours of play stays
    // well below it.
    static constexpr uintmax_t MOST_BYTES = 64u << 20;

    enum class Kind {
        Wait,
        KeyDown,
        KeyUp,
        Text,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        PadConnect,
        PadDisconnect,
        PadButton,
        PadAxis,
        Sync,
        Shot,
    };

    struct Line {
        int32_t number = 0;   // in the file, from 1
        std::string source;   // as written
        int32_t frames = 0;   // to wait after the line before
        Kind kind = Kind::Wait;
        // Key code; mouse button, x, y; mouse x, y, dx, dy; wheel steps; pad button or axis.
        int32_t values[4] = {0, 0, 0, 0};
        double padValue = 0;  // a pad button's or axis' value
        int32_t slot = -1;    // the pad's slot; -1 for a virtual pad
        std::string pad;      // the virtual pad's name
        std::string text;     // typed text, sync text, shot name, connected pad's name
    };

    // Reads a script; on the first bad line ok() is false and error() names the line and
    // why it is refused.
    static InputScript read(std::string_view text);
    // Reads the file; one that cannot be read, that is not a regular file or that is larger
    // than MOST_BYTES is an error as well.
    static InputScript readFile(const std::string& path);
    // The text of an event line as read() reads it back (the recorder's form).
    static std::string write(const Line& line);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
    std::string error_;
};

}  // namespace game
