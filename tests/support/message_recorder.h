#pragma once
// Records the program's message boxes for the life of a test, in order, and puts the
// previous sink back afterwards.

#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace mivo::testing {

class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(SetMessageSink([this](const std::string& text) { m_messages.push_back(text); })) {}
    ~MessageRecorder() { SetMessageSink(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::vector<std::string> m_messages;
    MessageSink m_previous;
};

}  // namespace mivo::testing
