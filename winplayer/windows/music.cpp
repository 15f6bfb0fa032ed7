#include "music.h"

#include "winplayer/showpackage.h"

#include <stdio.h>

namespace {

// The media control interface, loaded by name on the music's thread when a track first opens:
// as an import its DLL (and the sound system behind it) would load before the first slide.
MCIERROR mci(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    using Send = MCIERROR(WINAPI*)(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR);
    static Send send = reinterpret_cast<Send>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"winmm.dll"), "mciSendCommandW")));
    return send ? send(device, message, flags, parameters) : MCIERR_DEVICE_NOT_INSTALLED;
}

// A line of --trace on the standard output: what became of each track.
void traceTrack(bool on, const char* what, int index, MCIERROR error = 0) {
    if (!on)
        return;
    char line[96];
    const int n = error ? snprintf(line, sizeof line, "music %d %s (MCI error %lu)\n", index, what,
                                   static_cast<unsigned long>(error))
                        : snprintf(line, sizeof line, "music %d %s\n", index, what);
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, DWORD(n), &written, nullptr);
}

bool writeWhole(const wchar_t* path, const uint8_t* data, uint64_t size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    while (ok && size > 0) {
        const DWORD chunk = size > (1u << 24) ? (1u << 24) : DWORD(size);
        DWORD written = 0;
        ok = WriteFile(file, data, chunk, &written, nullptr) && written == chunk;
        data += chunk;
        size -= chunk;
    }
    CloseHandle(file);
    return ok;
}

} // namespace

Music::~Music() {
    stopAll();
    for (int i = 0; i < count_; ++i) {
        if (devices_[i])
            mci(devices_[i], MCI_CLOSE, 0, 0);
        if (tried_[i])
            DeleteFileW(files_[i]);
    }
    if (folder_[0])
        RemoveDirectoryW(folder_);
}

void Music::load(const velmix::winshow::Package& package, int trackCount, HWND owner, bool loop,
                 bool sync) {
    owner_ = owner;
    loop_ = loop;
    sync_ = sync;
    if (trackCount <= 0)
        return;
    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    if (n == 0 || n > MAX_PATH - 40)
        return;
    swprintf(folder_, MAX_PATH, L"%lsvelmix-show-%lu", temp, GetCurrentProcessId());
    CreateDirectoryW(folder_, nullptr);
    for (int i = 0; i < trackCount && count_ < 64; ++i) {
        // The tracks are the entries "music/<i>.<ext>" in play order.
        char prefix[32];
        snprintf(prefix, sizeof prefix, "music/%d.", i);
        velmix::winshow::Entry entry;
        bool found = false;
        for (uint32_t e = 0; e < package.count() && !found; ++e)
            found = package.at(e, &entry) && entry.nameLength > strlen(prefix) &&
                    entry.nameLength < 40 && memcmp(entry.name, prefix, strlen(prefix)) == 0;
        if (!found)
            continue;
        wchar_t ext[16] = {};
        const uint32_t extLength = entry.nameLength - uint32_t(strlen(prefix));
        for (uint32_t c = 0; c < extLength && c < 15; ++c)
            ext[c] = wchar_t(static_cast<unsigned char>(entry.name[strlen(prefix) + c]));
        wchar_t* file = files_[count_];
        swprintf(file, MAX_PATH, L"%ls\\%d.%ls", folder_, i, ext);
        data_[count_] = entry.data;
        sizes_[count_] = entry.size;
        ++count_;
    }
}

bool Music::open(int index) {
    if (!tried_[index]) {
        tried_[index] = true;
        if (!writeWhole(files_[index], data_[index], sizes_[index])) {
            traceTrack(trace_, "cannot be written out", index);
            return false;
        }
        MCI_OPEN_PARMSW open = {};
        open.lpstrDeviceType = L"mpegvideo"; // DirectShow: WAV, MP3 and WMA alike
        open.lpstrElementName = files_[index];
        const MCIERROR error =
            mci(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
        if (error == 0)
            devices_[index] = open.wDeviceID;
        else
            traceTrack(trace_, "cannot be opened", index, error);
    }
    return devices_[index] != 0;
}

void Music::begin() {
    index_ = 0;
    if (count_ > 0 && !sync_)
        play(0);
    else
        index_ = -1;
}

void Music::play(int index) {
    if (!open(index)) {
        // A track that cannot play counts as played: the next follows, unless none can play.
        if (++failures_ < count_)
            PostMessageW(owner_, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
        return;
    }
    failures_ = 0;
    MCI_SEEK_PARMS seek = {};
    mci(devices_[index], MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek));
    MCI_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(owner_);
    const MCIERROR error =
        mci(devices_[index], MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play));
    traceTrack(trace_, error ? "cannot play" : "playing", index, error);
}

void Music::nextTrack() {
    ++index_;
    if (index_ >= count_ && loop_)
        index_ = 0;
    if (index_ < count_)
        play(index_);
}

void Music::slideChanged() {
    if (!sync_)
        return;
    stopAll();
    nextTrack();
}

void Music::stopAll() {
    for (int i = 0; i < count_; ++i)
        if (devices_[i])
            mci(devices_[i], MCI_STOP, 0, 0);
}

void Music::notified(WPARAM flags, LPARAM device) {
    // Only a track that played to its end moves on; a stop of ours reports "aborted". Wine's
    // DirectShow device names no device (0) in its notices: that is the track playing.
    if (flags != MCI_NOTIFY_SUCCESSFUL || index_ < 0 || index_ >= count_ ||
        (device != 0 && devices_[index_] != UINT(device)))
        return;
    if (devices_[index_])
        traceTrack(trace_, "ended", index_);
    nextTrack();
}
