/*
 * Reads the web show's settings JSON into a ShowInfo and answers per-slide questions about the
 * result. Reader is a bounded JSON scanner: object and array call back for each member or item,
 * and the callbacks either read a value or skip it. The first fault clears ok, after which no
 * further callback runs and the calls unwind. readShowInfo clamps every number into a range, grows
 * the changeKinds and slides lists item by item, and then checks sizes and counts. changeEffectOf,
 * slideSeconds and motionTimeOf prefer a slide's own settings and fall back to the show's.
 */
#include "winplayer/showinfo.h"

#include "effects/effect.h"
#include "effects/motionclock.h"

#include <string.h>

namespace velmix::winshow {

// ShowInfo owns the two lists that growFor allocates with new[].
ShowInfo::~ShowInfo() {
    delete[] changeKinds;
    delete[] slides;
}

namespace {

// A reader over the bytes that never reads past their end; `ok` turns false at the first fault.
struct Reader {
    const char* p;
    const char* end;
    bool ok = true;
    // Counts nested skip calls so that deeply nested input fails instead of recursing without
    // limit.
    int depth = 0;

    void space() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    // Skips whitespace first. On a mismatch it leaves p on the other character and keeps ok, so it
    // suits optional punctuation; expect is the failing form.
    bool take(char c) {
        space();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c))
            ok = false;
    }
    // A string into `out` (UTF-8, cut to fit, always terminated); \u escapes of the BMP.
    void string(char* out, size_t room) {
        // n counts the bytes stored. put drops bytes once only the terminator's room is left, so a
        // long string is cut but still read up to its closing quote.
        size_t n = 0;
        auto put = [&](unsigned char c) {
            if (n + 1 < room)
                out[n++] = char(c);
        };
        expect('"');
        while (ok && p < end && *p != '"') {
            unsigned char c = static_cast<unsigned char>(*p++);
            if (c != '\\') {
                put(c);
                continue;
            }
            // A backslash at the very end stops the loop; the end-of-input check below then clears
            // ok.
            if (p >= end)
                break;
            const char e = *p++;
            if (e == 'u') {
                if (end - p < 4) {
                    ok = false;
                    break;
                }
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = *p++;
                    code = code * 16 + unsigned(h >= '0' && h <= '9'   ? h - '0'
                                                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                                       : 0);
                }
                if (code < 0x80) {
                    put(static_cast<unsigned char>(code));
                } else if (code < 0x800) {
                    put(static_cast<unsigned char>(0xc0 | code >> 6));
                    put(static_cast<unsigned char>(0x80 | (code & 0x3f)));
                } else {
                    put(static_cast<unsigned char>(0xe0 | code >> 12));
                    put(static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3f)));
                    put(static_cast<unsigned char>(0x80 | (code & 0x3f)));
                }
            } else {
                put(static_cast<unsigned char>(e == 'n' ? '\n' : e == 't' ? '\t' : e));
            }
        }
        // A zero room writes nothing; otherwise the terminator goes at n, which put keeps below
        // room.
        if (room)
            out[n < room ? n : room - 1] = 0;
        // Input that ends before the closing quote fails; otherwise the quote is consumed.
        if (p >= end)
            ok = false;
        else
            ++p;
    }
    // Integers only, with an optional leading minus. Digits stop being added once v reaches 10^12
    // but are still consumed, so a huge literal stays below 10^13 instead of overflowing before
    // callers clamp it.
    long long number() {
        space();
        bool negative = p < end && *p == '-';
        if (negative)
            ++p;
        if (p >= end || *p < '0' || *p > '9') {
            ok = false;
            return 0;
        }
        long long v = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            if (v < 1000000000000LL)
                v = v * 10 + (*p - '0');
            ++p;
        }
        return negative ? -v : v;
    }
    // Only the exact literals true and false are accepted; anything else fails.
    bool boolean() {
        space();
        if (end - p >= 4 && memcmp(p, "true", 4) == 0) {
            p += 4;
            return true;
        }
        if (end - p >= 5 && memcmp(p, "false", 5) == 0) {
            p += 5;
            return false;
        }
        ok = false;
        return false;
    }
    // Any value, skipped.
    void skip() {
        space();
        if (p >= end || ++depth > 32) {
            ok = false;
            return;
        }
        if (*p == '"') {
            // A one-byte buffer holds only the terminator, so the string is walked but not kept.
            char none[1];
            string(none, sizeof none);
        } else if (*p == '{' || *p == '[') {
            const char close = *p == '{' ? '}' : ']';
            const bool object = *p == '{';
            ++p;
            if (!take(close)) {
                do {
                    if (object) {
                        // Keys of a skipped object are read the same way and dropped.
                        char key[2];
                        string(key, sizeof key);
                        expect(':');
                    }
                    skip();
                } while (ok && take(','));
                expect(close);
            }
        } else if (*p == 't' || *p == 'f') {
            boolean();
        } else if (end - p >= 4 && memcmp(p, "null", 4) == 0) {
            p += 4;
        } else {
            number();
            if (p < end && *p == '.') // fractions are not used; skipped whole
                for (++p; p < end && *p >= '0' && *p <= '9';)
                    ++p;
        }
        --depth;
    }
    // Calls member(key) for each member of an object.
    template <typename F> void object(F member) {
        // Keys longer than 31 bytes are cut, so they match no known key and fall into the callers'
        // skip branch.
        expect('{');
        if (take('}'))
            return;
        do {
            char key[32];
            string(key, sizeof key);
            expect(':');
            // Callbacks run only while ok holds, so nothing is read after a fault, and the loop
            // ends at the first missing comma.
            if (ok)
                member(key);
        } while (ok && take(','));
        expect('}');
    }
    // Calls item(i) for each item of an array.
    template <typename F> void array(F item) {
        expect('[');
        if (take(']'))
            return;
        // Indices start at 0 and count every item, including ones the caller does not keep.
        int i = 0;
        do
            item(i++);
        while (ok && take(','));
        expect(']');
    }
};

// E.g. clampInt(90000, 0, 86400) gives 86400.
int clampInt(long long v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : int(v));
}

// Makes room for item `i` of a list read item by item (keys come in any order, so a list
// grows as it is read); false past kMaxSlides.
template <typename T> bool growFor(T*& list, int& capacity, int i) {
    // Lists stop at kMaxSlides items. Capacity starts at 64 and doubles, copying the earlier
    // items: items 0 to 63 fit, and item 64 grows the list to 128. array passes indices in order
    // from 0, so i reaches capacity exactly.
    if (i >= kMaxSlides)
        return false;
    if (i == capacity) {
        capacity = capacity ? capacity * 2 : 64;
        T* grown = new T[size_t(capacity)];
        for (int k = 0; k < i; ++k)
            grown[k] = list[k];
        delete[] list;
        list = grown;
    }
    return true;
}

// An effect's settings list into `values`, at most kMaxValues kept.
void readValues(Reader& r, int* values, int* count) {
    r.array([&](int i) {
        const int v = clampInt(r.number(), -1000000, 1000000);
        // Values past kMaxValues are still read, so the parse continues, but they are dropped and
        // the count stops at kMaxValues.
        if (i < kMaxValues) {
            values[i] = v;
            *count = i + 1;
        }
    });
}

// One entry of the "slides" list: {"seconds":N, "effect":{...}, "motion":[9 numbers]}.
SlideSettings readSlideSettings(Reader& r) {
    // Keys that are absent keep SlideSettings' defaults.
    SlideSettings slide;
    r.object([&](const char* key) {
        if (!strcmp(key, "seconds"))
            slide.seconds = clampInt(r.number(), 0, 86400);
        else if (!strcmp(key, "effect")) {
            // Set as soon as the key appears, even for an empty effect object.
            slide.ownEffect = true;
            r.object([&](const char* inner) {
                if (!strcmp(inner, "kind"))
                    slide.effectKind = clampInt(r.number(), -1, 1000);
                else if (!strcmp(inner, "milliseconds"))
                    slide.milliseconds = clampInt(r.number(), 0, 600000);
                else if (!strcmp(inner, "values"))
                    readValues(r, slide.values, &slide.valueCount);
                else
                    r.skip();
            });
        } else if (!strcmp(key, "motion")) {
            int count = 0;
            r.array([&](int i) {
                const int v = clampInt(r.number(), 0, 10000);
                if (i < 9)
                    slide.motion[i] = v;
                count = i + 1;
            });
            // Motion needs exactly nine numbers with the last one at most 2; anything else fails
            // the whole read.
            if (count != 9 || slide.motion[8] > 2)
                r.ok = false;
            slide.hasMotion = true;
        } else if (!strcmp(key, "layers")) {
            slide.hasLayers = true;
            r.object([&](const char* inner) {
                // Each layer list needs exactly `count` numbers, each clamped to the range from
                // `low` to 2^30.
                auto numbers = [&](int* into, int count, int low) {
                    int n = 0;
                    r.array([&](int i) {
                        const int v = clampInt(r.number(), low, 1 << 30);
                        if (i < count)
                            into[i] = v;
                        n = i + 1;
                    });
                    if (n != count)
                        r.ok = false;
                };
                // Box, clip and caption positions may be negative, down to four show sides;
                // picture sizes may not.
                if (!strcmp(inner, "box"))
                    numbers(slide.box, 4, -kMaxShowSide * 4);
                else if (!strcmp(inner, "clip"))
                    numbers(slide.clip, 4, -kMaxShowSide * 4);
                else if (!strcmp(inner, "picture"))
                    numbers(slide.picture, 2, 0);
                else if (!strcmp(inner, "caption"))
                    numbers(slide.caption, 4, -kMaxShowSide * 4);
                else if (!strcmp(inner, "pictureAlpha"))
                    slide.pictureAlpha = r.boolean();
                else
                    r.skip();
            });
            // Layers are decoded into memory of these sizes: nothing larger than the largest
            // picture a show takes, no caption larger than the show.
            if (int64_t(slide.picture[0]) * slide.picture[1] > kMaxLayerPixels ||
                slide.caption[2] < 0 || slide.caption[3] < 0 || slide.caption[2] > kMaxShowSide ||
                slide.caption[3] > kMaxShowSide)
                r.ok = false;
        } else {
            r.skip();
        }
    });
    return slide;
}

} // namespace

// Chooses the effect used when the show changes to `slide`. A slide's own effect counts only when
// the settings list covers every slide and that slide has one; otherwise the show's effect is
// used. A kind outside fx's kinds, or a length of zero, returns the ChangeEffect as constructed.
ChangeEffect changeEffectOf(const ShowInfo& show, int slide) {
    constexpr int kinds = fx::kKindCount;
    ChangeEffect change;
    const bool inRange = slide >= 0 && slide < show.slideCount;
    const SlideSettings* own =
        inRange && show.slideSettingsCount == show.slideCount && show.slides[slide].ownEffect
            ? &show.slides[slide]
            : nullptr;
    const int kind = own ? own->effectKind : show.effectKind;
    const int milliseconds = own ? own->milliseconds : show.milliseconds;
    if (kind < 0 || kind >= kinds || milliseconds <= 0)
        return change;
    change.milliseconds = milliseconds;
    // A changeKinds entry in range overrides the kind and leaves values unset; e.g. show kind 2
    // with changeKinds[3] = 5 gives kind 5 for slide 3, with the length taken from the slide's own
    // effect or the show's.
    if (inRange && show.changeKindCount == show.slideCount && show.changeKinds[slide] >= 0 &&
        show.changeKinds[slide] < kinds) {
        change.kind = show.changeKinds[slide];
        return change;
    }
    change.kind = kind;
    change.values = own ? own->values : show.values;
    change.valueCount = own ? own->valueCount : show.valueCount;
    return change;
}

int changeKind(const ShowInfo& show, int slide, bool* chosen) {
    const ChangeEffect change = changeEffectOf(show, slide);
    *chosen = change.kind >= 0 && change.values == nullptr;
    return change.kind;
}

// Null for a slide outside the settings list, including when the show has no list.
const SlideSettings* slideSettings(const ShowInfo& show, int slide) {
    return slide >= 0 && slide < show.slideSettingsCount ? &show.slides[slide] : nullptr;
}

double motionTimeOf(const ShowInfo& show, int slide, double elapsedMs, bool waits) {
    // A slide that waits uses the waiting length derived from the show's seconds instead of its
    // own seconds.
    const int seconds = waits ? 0 : slideSeconds(show, slide);
    const double slideMs = seconds > 0 ? seconds * 1000.0 : fx::waitingSlideMs(show.seconds);
    // The last slide of a show that does not restart has no change after it, so its outgoing time
    // is 0; otherwise the index wraps, e.g. slide 4 of 5 uses slide 0's change length.
    const bool last = slide == show.slideCount - 1 && !show.restart;
    const double outMs =
        last ? 0.0 : double(changeEffectOf(show, (slide + 1) % show.slideCount).milliseconds);
    return fx::motionTimeAt(elapsedMs, slideMs, outMs);
}

int slideSeconds(const ShowInfo& show, int slide) {
    // A slide's own seconds apply only when they are not negative; otherwise the show's seconds
    // do.
    if (slide >= 0 && slide < show.slideSettingsCount && show.slides[slide].seconds >= 0)
        return show.slides[slide].seconds;
    return show.seconds;
}

// Fills `show` in place and may leave it partly filled on failure; `error`, when given, receives a
// fixed message.
bool readShowInfo(const char* text, size_t length, ShowInfo* show, const char** error) {
    Reader r{text, text + length};
    // Capacities of changeKinds and slides start at 0, so each list's first item allocates 64
    // slots.
    int capacity = 0, slidesCapacity = 0;
    r.object([&](const char* key) {
        if (!strcmp(key, "title"))
            r.string(show->title, sizeof show->title);
        else if (!strcmp(key, "width"))
            show->width = clampInt(r.number(), 0, kMaxShowSide + 1);
        else if (!strcmp(key, "height"))
            show->height = clampInt(r.number(), 0, kMaxShowSide + 1);
        else if (!strcmp(key, "seconds"))
            show->seconds = clampInt(r.number(), 0, 86400);
        else if (!strcmp(key, "titleHold"))
            show->titleHold = r.boolean();
        else if (!strcmp(key, "restart"))
            show->restart = r.boolean();
        else if (!strcmp(key, "navBar"))
            show->navBar = r.boolean();
        else if (!strcmp(key, "musicLoop"))
            show->musicLoop = r.boolean();
        else if (!strcmp(key, "fullScreen"))
            show->fullScreen = r.boolean();
        else if (!strcmp(key, "musicSync"))
            show->musicSync = r.boolean();
        else if (!strcmp(key, "slideCount"))
            show->slideCount = clampInt(r.number(), 0, kMaxSlides + 1);
        else if (!strcmp(key, "music"))
            r.array([&](int) {
                // Music entries are skipped and only counted.
                r.skip();
                ++show->trackCount;
            });
        else if (!strcmp(key, "effect"))
            r.object([&](const char* inner) {
                if (!strcmp(inner, "kind"))
                    show->effectKind = clampInt(r.number(), -1, 1000);
                else if (!strcmp(inner, "milliseconds"))
                    show->milliseconds = clampInt(r.number(), 0, 600000);
                else if (!strcmp(inner, "values"))
                    readValues(r, show->values, &show->valueCount);
                else if (!strcmp(inner, "changeKinds"))
                    r.array([&](int i) {
                        const int v = clampInt(r.number(), -1, 1000);
                        if (!growFor(show->changeKinds, capacity, i)) {
                            r.ok = false;
                            return;
                        }
                        show->changeKinds[i] = v;
                        show->changeKindCount = i + 1;
                    });
                else
                    r.skip();
            });
        else if (!strcmp(key, "slides"))
            r.array([&](int i) {
                if (!growFor(show->slides, slidesCapacity, i)) {
                    r.ok = false;
                    return;
                }
                show->slides[i] = readSlideSettings(r);
                show->slideSettingsCount = i + 1;
            });
        else
            r.skip();
    });
    // The checks run in order, and only the first one that fails is reported.
    const char* why = nullptr;
    if (!r.ok)
        why = "the show's settings cannot be read";
    else if (show->width < 1 || show->height < 1 || show->width > kMaxShowSide ||
             show->height > kMaxShowSide)
        why = "the show's size is out of range";
    else if (show->slideCount < 1 || show->slideCount > kMaxSlides)
        why = "the show has no slides";
    else if (show->trackCount > kMaxTracks)
        why = "the show has too many music files";
    else if (show->changeKindCount != 0 && show->changeKindCount != show->slideCount)
        why = "the show's effect choices do not match its slides";
    else if (show->slideSettingsCount != 0 && show->slideSettingsCount != show->slideCount)
        why = "the slides' own settings do not match the slides";
    if (why && error)
        *error = why;
    return !why;
}

} // namespace velmix::winshow
