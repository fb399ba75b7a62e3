// Whether work may run on threads of its own. True on the desktop; false in a browser build
// without threads, where such work (decoding, encoding, watching) runs on the event thread
// instead, between frames: the same results, only later in the frame.
#pragma once

namespace engine {

bool hasWorkerThreads();

}  // namespace engine
