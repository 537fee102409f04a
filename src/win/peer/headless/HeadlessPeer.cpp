// src/win/peer/headless/HeadlessPeer.cpp
// The headless peer: see HeadlessPeer.h for how it waits.
#include "win/peer/headless/HeadlessPeer.h"

#include <algorithm>
#include <deque>
#include <map>

namespace win::peer {
namespace {

// Simulates a screen with windows, pointer, keyboard focus and clock entirely in memory. The
// Inject calls update that state at once, choose the target window there and then, and queue a
// report; Pump later hands the queue to the sink in order. When the queue is empty and the
// deadline lies ahead, Pump runs the idle script once to produce input or move the clock. The
// window map and the stacking list must hold the same ids, because the drawing and hit-test code
// looks up each stacked id without checking for a miss.
constexpr int kMaxIdleRunsWithoutEffect = 10000;

// One queued input event. Only the fields its kind needs are filled in; window is 0 when no window
// was hit or focused.
struct Report {
    enum class Kind { Move, Button, Key, Text, Close, Left } kind;
    PeerWindow window = 0;
    POINT point;
    Button button = Button::Left;
    bool down = false;
    int key = 0;
    std::string text;
};

struct Surface {
    RECT bounds;
    bool popup = false;
    bool visible = false;
    std::string title;
    Framebuffer pixels;
    int iconWidth = 0;
};

class Headless final : public HeadlessPeer {
public:
    explicit Headless(SIZE screen) : FScreen(screen) {}

    PeerWindow CreateTopLevel(const WindowOptions& options) override {
        // Ids start at 1 and are not reused, which leaves 0 free to mean no window in the grab,
        // focus and pointer fields.
        const PeerWindow id = FNext++;
        Surface& s = FWindows[id];
        s.bounds = options.clientScreenBounds;
        s.popup = options.popup;
        s.title = options.title;
        s.pixels = Framebuffer(Width(s.bounds), Height(s.bounds), 0xFFFFFF);
        // A new window goes on top of the stack but stays hidden until SetVisible, so hit tests
        // and snapshots pass over it.
        FStacking.push_back(id);
        return id;
    }
    void Destroy(PeerWindow w) override {
        FWindows.erase(w);
        std::erase(FStacking, w);
        if (FFocused == w) FFocused = 0;
        if (FGrab == w) FGrab = 0;
        if (FUnderPointer == w) FUnderPointer = 0;
        // Reports still queued for the window go with it; otherwise the sink would hear about a
        // window it has already destroyed.
        std::erase_if(FPending, [&](const Report& r) { return r.window == w; });
    }
    void SetBounds(PeerWindow w, const RECT& b) override {
        if (Surface* s = Find(w)) {
            s->bounds = b;
            s->pixels.Resize(Width(b), Height(b), 0xFFFFFF);
        }
    }
    void SetVisible(PeerWindow w, bool visible) override {
        Surface* s = Find(w);
        if (!s) return;
        s->visible = visible;
        if (visible) {
            // Showing also raises, even when the window was visible already. It does not move the
            // focus; that takes Focus or a click.
            Raise(w);
        } else {
            // A hidden window may hold neither focus nor grab. The focus goes to no one, not to
            // the next window in the stack.
            if (FFocused == w) FFocused = 0;
            if (FGrab == w) FGrab = 0;
        }
    }
    void SetTitle(PeerWindow w, std::string_view utf8) override {
        if (Surface* s = Find(w)) s->title = std::string(utf8);
    }
    void Raise(PeerWindow w) override {
        if (!Find(w)) return;
        std::erase(FStacking, w);
        FStacking.push_back(w);
    }
    void Focus(PeerWindow w) override {
        // Requests for hidden windows and popups are dropped silently. A change of focus queues no
        // report; it shows in FocusedWindow and in where later keys go.
        if (Surface* s = Find(w); s && s->visible && !s->popup) FFocused = w;
    }
    void SetIcon(PeerWindow w, int width, int, const std::vector<std::uint32_t>&) override {
        if (Surface* s = Find(w)) s->iconWidth = width;
    }
    void Present(PeerWindow w, const Framebuffer& pixels, const RECT& changed) override {
        Surface* s = Find(w);
        if (!s) return;
        // With different sizes the stored pixels cannot be patched, so the whole picture is taken
        // and the changed area ignored.
        if (s->pixels.Width() != pixels.Width() || s->pixels.Height() != pixels.Height()) {
            s->pixels = pixels;
            return;
        }
        // Clips the area to the picture, right and bottom excluded: columns -5 to 20 of a picture
        // 16 wide become 0 to 15. An area wholly outside leaves the loops empty.
        const int left = std::max<int>(0, changed.left), top = std::max<int>(0, changed.top);
        const int right = std::min<int>(pixels.Width(), changed.right);
        const int bottom = std::min<int>(pixels.Height(), changed.bottom);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) s->pixels.At(x, y) = pixels.At(x, y);
    }

    void Pump(Sink& sink, TimePoint deadline) override {
        // Input that is already queued goes out without running the script, whatever the deadline.
        if (Deliver(sink)) return;
        if (deadline <= FNow) return;
        if (!FIdle) throw IdleWithoutInput();
        const TimePoint before = FNow;
        auto script = FIdle;  // the script may replace itself
        script();
        // Only a queued report or a moved clock counts as an effect. A script that merely posts
        // messages adds to the count, and the 10000th such run in a row throws.
        if (FPending.empty() && FNow == before) {
            if (++FIdleRunsWithoutEffect >= kMaxIdleRunsWithoutEffect) throw IdleWithoutInput();
        } else {
            FIdleRunsWithoutEffect = 0;
        }
        // Input injected by the script arrives within the same Pump. If there was none, Pump still
        // returns, so that the caller can look at its own queue and timers again.
        Deliver(sink);
    }
    TimePoint Now() const override { return FNow; }
    LockKeys LockKeyState() const override { return FLocks; }
    SIZE ScreenSize() const override { return FScreen; }
    POINT PointerPosition() const override { return FPointer; }
    void GrabPointer(PeerWindow w, bool grab) override {
        // A new grab takes over from the previous one, but only the current holder can release it;
        // a late release by another window changes nothing.
        if (grab && Find(w))
            FGrab = w;
        else if (!grab && FGrab == w)
            FGrab = 0;
    }
    void SetCursor(CursorShape shape) override { FCursor = shape; }
    void SetClipboardText(std::string_view utf8) override { FClipboard = std::string(utf8); }
    std::string ClipboardText() override { return FClipboard; }
    void SetPrimarySelection(std::string_view utf8) override { FPrimary = std::string(utf8); }

    void InjectMouseMove(POINT screen) override {
        FPointer = screen;
        const PeerWindow target = FGrab ? FGrab : TopAt(screen);
        // Leaving is queued before the move: going from window 1 to window 2 gives PointerLeft for
        // 1, then MouseMoved for 2. During a grab nothing counts as left, since all moves go to
        // the grabbing window.
        if (FUnderPointer && FUnderPointer != target && !FGrab) Queue({Report::Kind::Left, FUnderPointer});
        FUnderPointer = target;
        Report r{Report::Kind::Move, target};
        r.point = screen;
        Queue(std::move(r));
    }
    void InjectButton(Button b, bool down) override {
        const PeerWindow target = FGrab ? FGrab : TopAt(FPointer);
        // Any press, wheel included, focuses the window hit, except for popups and during a grab.
        // A nonzero target here comes from TopAt, so the subscript finds an existing window and
        // does not create one.
        if (down && !FGrab && target && !FWindows[target].popup) FFocused = target;
        Report r{Report::Kind::Button, target};
        r.button = b;
        r.down = down;
        r.point = FPointer;
        Queue(std::move(r));
    }
    void InjectKey(int key, bool down) override {
        // Toggled at injection, on the press only. By the time the sink gets the key, LockKeyState
        // shows the new state, along with toggles from keys queued after it.
        if (down) {
            if (key == VK_CAPITAL) FLocks.caps = !FLocks.caps;
            if (key == VK_NUMLOCK) FLocks.num = !FLocks.num;
            if (key == VK_SCROLL) FLocks.scroll = !FLocks.scroll;
        }
        Report r{Report::Kind::Key, FFocused};
        r.key = key;
        r.down = down;
        Queue(std::move(r));
    }
    void InjectText(std::string_view utf8) override {
        Report r{Report::Kind::Text, FFocused};
        r.text = std::string(utf8);
        Queue(std::move(r));
    }
    // Only asks: the window stays until someone calls Destroy.
    void InjectClose(PeerWindow w) override { Queue({Report::Kind::Close, w}); }
    void SetLockKeys(LockKeys keys) override { FLocks = keys; }
    void Advance(Milliseconds step) override { FNow += step; }
    void WhenIdle(std::function<void()> script) override {
        // An empty function removes the script, after which a Pump that would wait throws. The new
        // script starts with a fresh count of idle runs.
        FIdle = std::move(script);
        FIdleRunsWithoutEffect = 0;
    }

    Framebuffer Snapshot(PeerWindow w) const override {
        auto it = FWindows.find(w);
        return it == FWindows.end() ? Framebuffer() : it->second.pixels;
    }
    Framebuffer ScreenSnapshot() const override {
        Framebuffer screen(FScreen.cx, FScreen.cy, 0x008080);
        // Painted bottom to top, so higher windows overwrite lower ones.
        for (PeerWindow w : FStacking) {
            const Surface& s = FWindows.at(w);
            if (!s.visible) continue;
            for (int y = 0; y < s.pixels.Height(); ++y)
                for (int x = 0; x < s.pixels.Width(); ++x) {
                    const int sx = s.bounds.left + x, sy = s.bounds.top + y;
                    // Cuts off what lies outside the screen: with left at -3, pixel columns 0 to 2
                    // are skipped and column 3 lands at screen column 0.
                    if (screen.Contains(sx, sy)) screen.At(sx, sy) = s.pixels.At(x, y);
                }
        }
        return screen;
    }
    std::vector<PeerWindow> Windows() const override {
        std::vector<PeerWindow> r;
        for (PeerWindow w : FStacking)
            if (FWindows.at(w).visible) r.push_back(w);
        return r;
    }
    RECT Bounds(PeerWindow w) const override {
        auto it = FWindows.find(w);
        return it == FWindows.end() ? RECT{} : it->second.bounds;
    }
    bool IsVisible(PeerWindow w) const override {
        auto it = FWindows.find(w);
        return it != FWindows.end() && it->second.visible;
    }
    bool PointerGrabbed() const override { return FGrab != 0; }
    CursorShape Cursor() const override { return FCursor; }
    PeerWindow FocusedWindow() const override { return FFocused; }

private:
    // Sizes as the window layer keeps them: at most 4096 pixels each way.
    static int Width(const RECT& r) {
        // Widened before subtracting, so edges at opposite ends of the 32-bit range cannot
        // overflow. Left 100 and right 40 give 0; left 0 and right 5000 give 4096.
        return int(std::clamp<long long>((long long)r.right - r.left, 0, 4096));
    }
    static int Height(const RECT& r) {
        return int(std::clamp<long long>((long long)r.bottom - r.top, 0, 4096));
    }

    Surface* Find(PeerWindow w) {
        auto it = FWindows.find(w);
        return it == FWindows.end() ? nullptr : &it->second;
    }
    PeerWindow TopAt(POINT p) const {
        // Searches from the top down, so the first hit is the window in front. Right and bottom
        // edges are outside: bounds from 10 to 20 cover 10 to 19.
        for (auto it = FStacking.rbegin(); it != FStacking.rend(); ++it) {
            const Surface& s = FWindows.at(*it);
            if (s.visible && p.x >= s.bounds.left && p.x < s.bounds.right && p.y >= s.bounds.top &&
                p.y < s.bounds.bottom)
                return *it;
        }
        return 0;
    }
    void Queue(Report r) { FPending.push_back(std::move(r)); }

    // Runs until the queue is empty, including reports that sink calls add meanwhile. The result
    // tells Pump whether there was anything to deliver.
    bool Deliver(Sink& sink) {
        if (FPending.empty()) return false;
        while (!FPending.empty()) {
            // Taken out of the queue before the sink is called, because the sink may inject input
            // or destroy windows, and both change the queue.
            Report r = std::move(FPending.front());
            FPending.pop_front();
            switch (r.kind) {
                case Report::Kind::Move:
                    sink.MouseMoved(r.window, r.point);
                    break;
                case Report::Kind::Button:
                    sink.MouseButton(r.window, r.button, r.down, r.point);
                    break;
                case Report::Kind::Key:
                    sink.Key(r.window, r.key, r.down);
                    break;
                case Report::Kind::Text:
                    sink.Text(r.window, r.text);
                    break;
                case Report::Kind::Close:
                    sink.CloseRequested(r.window);
                    break;
                case Report::Kind::Left:
                    sink.PointerLeft(r.window);
                    break;
            }
        }
        return true;
    }

    SIZE FScreen;
    // A map keeps its elements in place, so a Surface pointer from Find holds until that window is
    // destroyed.
    std::map<PeerWindow, Surface> FWindows;
    std::vector<PeerWindow> FStacking;  // bottom to top
    std::deque<Report> FPending;
    PeerWindow FNext = 1;
    TimePoint FNow = 0;
    LockKeys FLocks;
    POINT FPointer;
    PeerWindow FGrab = 0;
    PeerWindow FFocused = 0;
    // The target of the last injected move, kept so that the next one can tell which window the
    // pointer left.
    PeerWindow FUnderPointer = 0;
    CursorShape FCursor = CursorShape::Arrow;
    std::string FClipboard;
    std::string FPrimary;
    std::function<void()> FIdle;
    int FIdleRunsWithoutEffect = 0;
};

}  // namespace

std::unique_ptr<HeadlessPeer> MakeHeadlessPeer(SIZE screen) { return std::make_unique<Headless>(screen); }

}  // namespace win::peer
