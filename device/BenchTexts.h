#pragma once

// Fixed texts of the bench protocol (UTF-8).

namespace brx {

// Model name for device-info slot 12, or nullptr for a code that names no model.
const char *modelName(int code);

enum class MessageAction { ShowConnect, ShowText, Hide };

struct MessageDecision {
    MessageAction action;
    // For ShowText: the message text; empty for even codes past the table (8, 10, 14).
    const char *text;
};

// The bench message rule for a page-2 message code (taken 0..15).
MessageDecision messageRule(int code);

inline constexpr const char *kConnectText = "Connect";

} // namespace brx
