/*
 * Turns result codes into short fixed names for logs, one switch case per enumerator; the strings
 * are literals, so callers never free them and may keep the pointer.
 */
#include "audio/Result.h"

namespace audio {

const char* resultName(Result result) {
    switch (result) {
        case Result::Ok:
            return "OK";
        case Result::ErrInvalidParam:
            return "ERR_INVALID_PARAM";
        case Result::ErrInvalidHandle:
            return "ERR_INVALID_HANDLE";
        case Result::ErrHeaderMismatch:
            return "ERR_HEADER_MISMATCH";
        case Result::ErrUninitialized:
            return "ERR_UNINITIALIZED";
        case Result::ErrInitialized:
            return "ERR_INITIALIZED";
        case Result::ErrFileNotFound:
            return "ERR_FILE_NOTFOUND";
        case Result::ErrFileBad:
            return "ERR_FILE_BAD";
        case Result::ErrFormat:
            return "ERR_FORMAT";
        case Result::ErrEventNotFound:
            return "ERR_EVENT_NOTFOUND";
        case Result::ErrBankAlreadyLoaded:
            return "ERR_BANK_ALREADY_LOADED";
        case Result::ErrOutputInit:
            return "ERR_OUTPUT_INIT";
        case Result::ErrChannelAlloc:
            return "ERR_CHANNEL_ALLOC";
        case Result::ErrNotReady:
            return "ERR_NOTREADY";
    }
    // Reached when the value matches no case, such as an integer 99 cast to Result. With no
    // default label in the switch, compilers that check enum switches can still warn when a new
    // code has no name.
    return "ERR_UNKNOWN";
}

}  // namespace audio
