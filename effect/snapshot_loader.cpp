#include "effect/snapshot_loader.h"

#include <climits>
#include <new>

#include "common/step_hooks.h"
#include "common/trace.h"
#include "effect/texture.h"

namespace effect {

namespace {

// No limit: the levels as the largest textures would take them.
constexpr int kAnySide = INT_MAX;

ScreenRect SnapshotPlace(const velmora::RendererArguments& arguments, const bmp::Image& snapshot) {
    if (snapshot.pixels.empty()) return {};
    const int height = snapshot.height < 0 ? -snapshot.height : snapshot.height;
    return {arguments.snapshotLeft, arguments.snapshotTop, arguments.snapshotLeft + snapshot.width,
            arguments.snapshotTop + height};
}

// A negative height (rows top first) leaves the texture without an image, as
// the platform's mipmap builder did; the layers then draw in plain colour.
std::vector<MipLevel> Build(const bmp::Image& snapshot, const ScreenRect& region, int maxSide) {
    if (snapshot.height <= 0 || region.Empty()) return {};
    try {
        return BuildRegionMipmaps(snapshot.pixels.data(), snapshot.width, snapshot.height,
                                  std::size_t(bmp::Stride24(snapshot.width)), region, maxSide);
    } catch (const std::bad_alloc&) {
        trace::Win32Failure(L"make the snapshot's mipmaps", ERROR_NOT_ENOUGH_MEMORY);
        return {};  // no memory for it: plain colours, as above
    }
}

}  // namespace

void SnapshotLoader::Start(const velmora::RendererArguments& arguments, const std::vector<Monitor>& monitors) {
    arguments_ = arguments;
    monitors_ = monitors;
    thread_.Reset(CreateThread(nullptr, 0, Work, this, 0, nullptr));
    if (!thread_) {
        trace::LastError().Trace(L"start the snapshot's thread");
        Load();
    }
}

DWORD WINAPI SnapshotLoader::Work(void* loader) {
    static_cast<SnapshotLoader*>(loader)->Load();
    return 0;
}

void SnapshotLoader::Load() {
    if (arguments_.snapshot != velmora::kNoSnapshot) ReadSnapshot(arguments_.snapshot.c_str(), snapshot_);
    hooks::StepReached(contract::step::kReadDone);
    views_ = LayOutScreens(monitors_, SnapshotPlace(arguments_, snapshot_)).views;
    for (const View& view : views_) levels_.push_back(Build(snapshot_, view.picture, kAnySide));
    hooks::StepReached(contract::step::kLevelsDone);
}

void SnapshotLoader::Wait() {
    if (!thread_) return;
    WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
}

std::vector<MipLevel> SnapshotLoader::TakeLevels(std::size_t index, int maxSide) {
    if (index >= levels_.size()) return {};
    return FitToLimit(std::move(levels_[index]), maxSide,
                      [&](int side) { return Build(snapshot_, views_[index].picture, side); });
}

void SnapshotLoader::Release() {
    snapshot_ = {};
    views_.clear();
    levels_.clear();
}

}  // namespace effect
