/*
 * Holds the process-wide sink that message texts go through; it starts as standard error, and
 * installing an empty sink restores that, so there is always one to call.
 */
#include "platform/message_sink.h"

#include <cstdio>
#include <utility>

namespace mivo {
namespace {

void WriteToStandardError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

MessageSink& CurrentSink() {
    static MessageSink sink = WriteToStandardError;
    return sink;
}

}  // namespace

MessageSink SetMessageSink(MessageSink sink) {
    return std::exchange(CurrentSink(), sink ? std::move(sink) : MessageSink(WriteToStandardError));
}

void AfxMessageBox(const std::string& text) { CurrentSink()(text); }

}  // namespace mivo
