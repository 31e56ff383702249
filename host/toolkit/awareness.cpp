#include "host/toolkit/awareness.h"

namespace tk {

AwarenessLike::AwarenessLike(AwarenessCalls& calls, AwarenessCalls::Window like) : calls_(calls) {
    if (!calls_.Present()) return;
    if (const AwarenessCalls::Context context = calls_.OfWindow(like)) previous_ = calls_.SetForThread(context);
}

AwarenessLike::~AwarenessLike() {
    if (previous_) calls_.SetForThread(previous_);
}

}  // namespace tk
