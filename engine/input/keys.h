/*
 * Names the integer codes that index the key bitsets of the input state. Keyboard keys and mouse
 * buttons share one number range, so a single lookup serves both and no two names may have the
 * same value. A new code must lie below MaxCode, because the range check in Input reads anything
 * else as not held. The highest named code is 329, well under that limit. Codes between the named
 * ones are tracked too.
 */
#pragma once
// Key codes: letters are their lower-case ASCII codes, digits their ASCII codes, mouse buttons
// 323 and up. Codes are ints so scripts pass them through unchanged.
namespace engine {

namespace Keys {
// Inside the tracked range, so it is looked up like any other code.
inline constexpr int None = 0;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Clear = 12;
inline constexpr int Enter = 13;
inline constexpr int Pause = 19;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Exclamation = 33;
inline constexpr int Quote = 39;
inline constexpr int Comma = 44;
inline constexpr int Minus = 45;
inline constexpr int Period = 46;
inline constexpr int Slash = 47;
// Consecutive, so a digit's code is 48 plus its value: 7 gives 55.
inline constexpr int Digit0 = 48;
inline constexpr int Digit1 = 49;
inline constexpr int Digit2 = 50;
inline constexpr int Digit3 = 51;
inline constexpr int Digit4 = 52;
inline constexpr int Digit5 = 53;
inline constexpr int Digit6 = 54;
inline constexpr int Digit7 = 55;
inline constexpr int Digit8 = 56;
inline constexpr int Digit9 = 57;
inline constexpr int Semicolon = 59;
inline constexpr int Equals = 61;
inline constexpr int LeftBracket = 91;
inline constexpr int Backslash = 92;
inline constexpr int RightBracket = 93;
inline constexpr int Backtick = 96;
// Consecutive from 'a': D is 97 + 3 = 100. Upper-case character codes such as 65 do not match
// these names.
inline constexpr int A = 97;
inline constexpr int B = 98;
inline constexpr int C = 99;
inline constexpr int D = 100;
inline constexpr int E = 101;
inline constexpr int F = 102;
inline constexpr int G = 103;
inline constexpr int H = 104;
inline constexpr int I = 105;
inline constexpr int J = 106;
inline constexpr int K = 107;
inline constexpr int L = 108;
inline constexpr int M = 109;
inline constexpr int N = 110;
inline constexpr int O = 111;
inline constexpr int P = 112;
inline constexpr int Q = 113;
inline constexpr int R = 114;
inline constexpr int S = 115;
inline constexpr int T = 116;
inline constexpr int U = 117;
inline constexpr int V = 118;
inline constexpr int W = 119;
inline constexpr int X = 120;
inline constexpr int Y = 121;
inline constexpr int Z = 122;
inline constexpr int Delete = 127;
// First and last of a run of ten: 256 + 9 = 265.
inline constexpr int Numpad0 = 256;
inline constexpr int Numpad9 = 265;
inline constexpr int NumpadEnter = 271;
// The order is up, down, right, left; use the names rather than offsets.
inline constexpr int Up = 273;
inline constexpr int Down = 274;
inline constexpr int Right = 275;
inline constexpr int Left = 276;
inline constexpr int Insert = 277;
inline constexpr int Home = 278;
inline constexpr int End = 279;
inline constexpr int PageUp = 280;
inline constexpr int PageDown = 281;
// Consecutive up to F12: F5 is 282 + 4 = 286.
inline constexpr int F1 = 282;
inline constexpr int F2 = 283;
inline constexpr int F3 = 284;
inline constexpr int F4 = 285;
inline constexpr int F5 = 286;
inline constexpr int F6 = 287;
inline constexpr int F7 = 288;
inline constexpr int F8 = 289;
inline constexpr int F9 = 290;
inline constexpr int F10 = 291;
inline constexpr int F11 = 292;
inline constexpr int F12 = 293;
// In these three pairs the right key comes before the left one.
inline constexpr int RightShift = 303;
inline constexpr int LeftShift = 304;
inline constexpr int RightControl = 305;
inline constexpr int LeftControl = 306;
inline constexpr int RightAlt = 307;
inline constexpr int LeftAlt = 308;
inline constexpr int Menu = 319;
// Input adds the button number to this code, so the seven mouse codes must stay consecutive:
// button 2 is 323 + 2 = 325.
inline constexpr int MouseLeft = 323;
inline constexpr int MouseRight = 324;
inline constexpr int MouseMiddle = 325;
inline constexpr int MouseButton3 = 326;
inline constexpr int MouseButton4 = 327;
inline constexpr int MouseButton5 = 328;
inline constexpr int MouseButton6 = 329;
// Codes the input state tracks: 0 .. MaxCode - 1.
inline constexpr int MaxCode = 512;
}  // namespace Keys

}  // namespace engine
