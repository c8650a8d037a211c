/*
 * Names the icon font's code points in one shared list, ordered by value, so that screens refer to
 * icons by name instead of by number.
 */
#pragma once

namespace pq
{
// Code points of the icon font ("Fonts/Icons") the screens draw, written with IconGlyph.
inline constexpr char32_t glyphMusic = 0xF001;
inline constexpr char32_t glyphHeart = 0xF004;
// Shares its value with glyphStar, so the two draw the same picture; changing one leaves the other
// as it is.
inline constexpr char32_t glyphEurope = 0xF005;
inline constexpr char32_t glyphStar = 0xF005;
inline constexpr char32_t glyphUser = 0xF007;
inline constexpr char32_t glyphFilm = 0xF008;
inline constexpr char32_t glyphCollection = 0xF009;
inline constexpr char32_t glyphCheck = 0xF00C;
inline constexpr char32_t glyphClose = 0xF00D;
// Same glyph as glyphSettings.
inline constexpr char32_t glyphCog = 0xF013;
inline constexpr char32_t glyphSettings = 0xF013;
inline constexpr char32_t glyphHome = 0xF015;
inline constexpr char32_t glyphClock = 0xF017;
inline constexpr char32_t glyphDownload = 0xF019;
inline constexpr char32_t glyphRetry = 0xF01E;
inline constexpr char32_t glyphLock = 0xF023;
inline constexpr char32_t glyphFlag = 0xF024;
inline constexpr char32_t glyphVolumeOff = 0xF026;
// Same glyph as glyphVolumeUp; glyphVolumeOff is a different one.
inline constexpr char32_t glyphVolume = 0xF028;
inline constexpr char32_t glyphVolumeUp = 0xF028;
inline constexpr char32_t glyphEdit = 0xF040;
inline constexpr char32_t glyphPlay = 0xF04B;
inline constexpr char32_t glyphPause = 0xF04C;
inline constexpr char32_t glyphLeft = 0xF053;
inline constexpr char32_t glyphRight = 0xF054;
inline constexpr char32_t glyphInfo = 0xF05A;
inline constexpr char32_t glyphBack = 0xF060;
inline constexpr char32_t glyphForward = 0xF061;
inline constexpr char32_t glyphGift = 0xF06B;
inline constexpr char32_t glyphWarning = 0xF071;
inline constexpr char32_t glyphRandom = 0xF074;
inline constexpr char32_t glyphTrophy = 0xF091;
inline constexpr char32_t glyphFacebook = 0xF09A;
inline constexpr char32_t glyphMedal = 0xF0A3;
// Not the same glyph as glyphHandPointer further down, despite the similar name.
inline constexpr char32_t glyphPointer = 0xF0A4;
inline constexpr char32_t glyphGlobe = 0xF0AC;
inline constexpr char32_t glyphUsers = 0xF0C0;
inline constexpr char32_t glyphLink = 0xF0C1;
inline constexpr char32_t glyphMenu = 0xF0C9;
inline constexpr char32_t glyphBell = 0xF0F3;
inline constexpr char32_t glyphDocument = 0xF0F6;
inline constexpr char32_t glyphCoin = 0xF111;
inline constexpr char32_t glyphGamepad = 0xF11B;
inline constexpr char32_t glyphEraser = 0xF12D;
inline constexpr char32_t glyphThumbsUp = 0xF164;
inline constexpr char32_t glyphShare = 0xF1E0;
inline constexpr char32_t glyphBellSlash = 0xF1F6;
inline constexpr char32_t glyphHandPointer = 0xF25A;
// Insert new entries by value, so that a code point already present under another name is easy to
// spot.
inline constexpr char32_t glyphMap = 0xF279;
}
