#pragma once

class QObject;

namespace tessaro {

class BillStandingState;
class ProviderContainer;

// Tells the clerk, among the bills in `standing` (the one lasting notice of what is in
// flight), of each booking that the session found kept from before (a crash, a
// sign-out) with its answer still unknown: one notice each, naming it and saying that
// the next try asks about it first, and, once the server took it, that it did. When
// the kept bookings could not be read, it says that every booking asks first until
// they are. Those already found are told at once, those found later as they are;
// nothing is told after `context` is gone. A notice stays until the clerk dismisses it.
void tellKeptBookings(ProviderContainer &container, BillStandingState &standing, QObject *context);

} // namespace tessaro
