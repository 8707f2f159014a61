#pragma once

#include "report/Mail.h"

class QWidget;

namespace brx {

// Sends the message on a thread of its own and returns when the send has
// ended, throwing its MailError. Meanwhile the window keeps drawing itself and
// a modal box over `parent` names the server, shows how much of the message
// has gone out and offers a cancel, which ends the send within about a second
// with a MailError that says so. Closing the box (or the program ending)
// cancels as well.
void sendWhileWaiting(MailTransport &transport, const MailAccount &account, const MailMessage &message,
                      QWidget *parent);

} // namespace brx
