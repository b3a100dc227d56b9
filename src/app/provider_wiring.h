#pragma once

namespace tessaro {

class ProviderContainer;

// Joins the core's interfaces to the features that implement them: the session of the
// network client, the realtime service and the background push is the sign-in
// feature's, the queued bills the billing feature's. Call once, before the first read.
void wireProviders(ProviderContainer &container);

} // namespace tessaro
