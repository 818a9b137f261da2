// An analyzer started by the front end (which sets VQXRTE in its
// environment) must not outlive it: once the front end is gone, nobody
// reads the reports, and their directory is being removed.
#pragma once

namespace quarl {

// Called once at start. With VQXRTE set, asks the kernel for SIGTERM when
// the parent ends (Linux) and remembers the parent for parentGone(); a
// parent that ended before the request is caught here as well.
void watchParent();

// True when the watched parent has ended (polled between files, the only
// watch where the kernel offers none); false when nothing is watched.
bool parentGone();

}  // namespace quarl
