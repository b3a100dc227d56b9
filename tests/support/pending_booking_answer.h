#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "support/async.h"

namespace tessaro::test {

// The question about a booking that got no answer, once it is on show.
inline QDialog *pendingBookingPrompt(int timeoutMs = defaultAwaitMs)
{
    QDialog *prompt = nullptr;
    waitUntil(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("pendingBookingPrompt") && window->isVisible())
                    prompt = qobject_cast<QDialog *>(window);
            }
            return prompt != nullptr;
        },
        timeoutMs);
    return prompt;
}

// Answers that question with the button named `button` ("sendAgainButton",
// "checkFirstButton", "dropPendingButton"); false when it never showed.
inline bool answerPendingBooking(const char *button)
{
    QDialog *prompt = pendingBookingPrompt();
    if (!prompt)
        return false;
    auto *choice = prompt->findChild<QPushButton *>(QString::fromLatin1(button));
    if (!choice)
        return false;
    QTest::mouseClick(choice, Qt::LeftButton);
    return waitUntil([&] { return !pendingBookingPrompt(0); });
}

} // namespace tessaro::test
