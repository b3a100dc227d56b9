#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>

#include "base/exact_amount.h"

namespace tessaro {

// A request body written as JSON text (JsonTextWriter), as a booking holds it and keeps
// it on disk until its answer is known: the text itself in a JSON string. Every figure in
// it stays the decimal it was written as while it waits, and goes to the server as those
// very bytes; a QJsonObject would hold each as a double. Two kept bodies are the same
// figures when their texts are.
QJsonValue keptBody(const QByteArray &jsonText);

// The text of a body made by keptBody(); none for one an older client kept as an object.
std::optional<QByteArray> keptBodyText(const QJsonValue &kept);

// The figure under `key` of a kept body that is an object, exactly: read from the text as
// the decimal written there, and from one kept as an object as it always was (a number
// or a decimal text). None when the body holds no such figure.
std::optional<ExactAmount> keptFigure(const QJsonValue &kept, const QByteArray &key);

} // namespace tessaro
