#pragma once

class QObject;

namespace tessaro {

class PageHost;
class ProviderContainer;

// Tells the clerk, through `host`, of each booking that the session found kept from
// before (a crash, a sign-out) with its answer still unknown: one notice each, naming
// it and saying that the next try asks about it first. Those already found are told at
// once, those found later as they are; nothing is told after `context` is gone.
void tellKeptBookings(ProviderContainer &container, PageHost &host, QObject *context);

} // namespace tessaro
