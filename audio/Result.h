#pragma once
// Result codes of every runtime call that can fail. The numbers are stable: callers log
// them as integers ("Result: %d"), so a log line names the failure without the header.
namespace audio {

enum class Result : int {
    Ok = 0,
    ErrInvalidParam = 1,        // a null out-pointer, a negative count, a bad volume
    ErrInvalidHandle = 2,       // the handle was never valid, or its object has gone
    ErrHeaderMismatch = 3,      // the caller was built against another runtime version
    ErrUninitialized = 4,       // the system has not been initialised yet
    ErrInitialized = 5,         // the call is only allowed before initialisation
    ErrFileNotFound = 6,        // a bank file does not exist or cannot be opened
    ErrFileBad = 7,             // a bank or its sample data is malformed
    ErrFormat = 8,              // sample data in a format the mixer does not play
    ErrEventNotFound = 9,       // no loaded bank defines that path or id
    ErrBankAlreadyLoaded = 10,  // the same bank is loaded already
    ErrOutputInit = 11,         // no output device could be opened
    ErrChannelAlloc = 12,       // every voice of the mixer is busy
    ErrNotReady = 13,           // the object exists but cannot do this yet
};

// A short name for a result code, for logs ("ERR_FILE_NOTFOUND").
const char* resultName(Result result);

inline int resultCode(Result result) { return static_cast<int>(result); }

}  // namespace audio
