#pragma once
// What the viewer shows of a member other than a bitmap. The viewer reads no member
// kind itself: the program hands it a reader, so that the list and the view say what
// the batch run's member kinds make of each member. A pane of member_pane.h shows it;
// a new pane adds the fields it shows here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "director/cast.h"
#include "director/container.h"
#include "director/film_loop.h"
#include "director/member_text.h"
#include "director/shape.h"

namespace mivo {

// A sound as the batch run writes it, to be played from a file of that form.
struct SoundContent {
    // ".mp3" or ".wav"; empty for a sound that cannot be played (MemberContent's
    // reason says why, and the viewer shows it in place of Play).
    std::string m_strSuffix;
    // Its length as the sound data states it (sample frames at the sample rate); 0
    // when the data does not say, as a bare MP3 file does not.
    std::int64_t m_nLengthMs = 0;
};

struct MemberContent {
    // Why nothing of the member can be shown ("compiled only: ..."); empty when it can.
    std::string m_strReason;
    // A text's or a script's text, UTF-8; nothing for a member shown otherwise.
    std::optional<std::string> m_Text;
    // A text's style runs, their offsets into m_Text.
    std::vector<TextStyleRun> m_TextRuns;
    // A palette's colours as 0xRRGGBB.
    std::vector<std::uint32_t> m_Colours;
    // A film loop's frames, to be composed from the bitmaps of its cast library.
    std::optional<FilmLoop> m_FilmLoop;
    int m_nCastIndex = 0;
    // A shape's fields, to be drawn.
    std::optional<ShapeData> m_Shape;
    // A sound member; its bytes are read when it is played (MemberKindReader::m_ReadSound),
    // not kept for every member listed.
    std::optional<SoundContent> m_Sound;
};

struct MemberKindReader {
    // The key of the member's kind ("sound"; "other" for a member of no kind).
    const char* (*m_KindKey)(const CastMember& member) = nullptr;
    // Reads the member from its file.
    MemberContent (*m_Read)(const Container& container, int byteOrder, const CastMember& member) = nullptr;
    // The bytes of a sound member's file (of SoundContent's form); empty when it has none.
    std::vector<std::uint8_t> (*m_ReadSound)(const Container& container, int byteOrder,
                                             const CastMember& member) = nullptr;
};

}  // namespace mivo
