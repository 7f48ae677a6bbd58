#include "text.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

namespace rtl {
namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // Letters of the high half whose capitals lie elsewhere in the code page.
  constexpr unsigned char pairs[][2] = {{0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                        {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1},
                                        {0xBC, 0xA3}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA},
                                        {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD}};
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}

constexpr auto kUpper = MakeUpperTable();

std::size_t TrimBegin(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32) ++b;
  return b;
}

std::size_t TrimEnd(std::string_view s, std::size_t from) {
  std::size_t e = s.size();
  while (e > from && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return e;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char ByteOf(char32_t cp) {
  return cp < cp1251::kByteTableEnd ? static_cast<char>(cp1251::kBytes[cp]) : '?';
}

}  // namespace

AnsiString FromUtf8(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
      out += '?';
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += ByteOf(cp);
    i += 1 + extra;
  }
  return out;
}

namespace {

// A line end of a UTF-16 text: LF, or Unicode's line or paragraph separator (U+2028, U+2029).
bool IsLineEnd(char16_t u) { return (u == u'\n') | ((u | 1) == 0x2029); }

// The lanes of eight characters that are line ends.
__m128i LineEndLanes(__m128i u) {
  return _mm_or_si128(_mm_cmpeq_epi16(u, _mm_set1_epi16('\n')),
                      _mm_cmpeq_epi16(_mm_or_si128(u, _mm_set1_epi16(1)), _mm_set1_epi16(0x2029)));
}

std::size_t CountLineEnds(std::u16string_view utf16) {
  std::size_t count = 0, i = 0;
  while (i + 8 <= utf16.size()) {
    // Each lane counts up to 0xFFFF line ends before its count is taken.
    __m128i lanes = _mm_setzero_si128();
    for (int round = 0; round < 0xFFFF && i + 8 <= utf16.size(); ++round, i += 8) {
      const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf16.data() + i));
      lanes = _mm_sub_epi16(lanes, LineEndLanes(u));
    }
    alignas(16) std::uint16_t counts[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
    for (std::uint16_t c : counts) count += c;
  }
  for (; i < utf16.size(); ++i) count += IsLineEnd(utf16[i]);
  return count;
}

// Puts the bytes of the leading characters of eight that are ASCII (but LF, when line ends are
// written as CR LF) or one of the 64 letters А..я, as most text of the programs is: those are
// their bytes, the letters 0x350 below their code points. Eight bytes are stored; the count of
// such characters is returned.
template <bool crLf>
int PutPlain(const char16_t* in, char* put) {
  const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(u, _mm_set1_epi16(short(0xFF80))), zero);
  if (crLf) ascii = _mm_andnot_si128(_mm_cmpeq_epi16(u, _mm_set1_epi16('\n')), ascii);
  const __m128i letter = _mm_cmpeq_epi16(
      _mm_and_si128(_mm_sub_epi16(u, _mm_set1_epi16(0x410)), _mm_set1_epi16(short(0xFFC0))), zero);
  const __m128i bytes = _mm_sub_epi16(u, _mm_and_si128(letter, _mm_set1_epi16(0x350)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(put), _mm_packus_epi16(bytes, bytes));
  const unsigned plain = unsigned(_mm_movemask_epi8(_mm_or_si128(ascii, letter)));
  return plain == 0xFFFF ? 8 : __builtin_ctz(~plain) / 2;
}

// FromUtf16, with every line end written as CR LF when crLf, one also after a last line that
// has none. Runs of plain characters go eight at a time, the others one by one through the
// table.
template <bool crLf>
AnsiString ConvertUtf16(std::u16string_view utf16) {
  std::size_t size = utf16.size();
  if (crLf && !utf16.empty()) size += CountLineEnds(utf16) + (IsLineEnd(utf16.back()) ? 0 : 2);
  AnsiString out(size, '\0');
  char* put = out.data();
  for (std::size_t i = 0; i < utf16.size();) {
    // Every character left gives at least a byte, so eight of them leave room for eight bytes.
    if (i + 8 <= utf16.size()) {
      const int plain = PutPlain<crLf>(utf16.data() + i, put);
      put += plain;
      i += std::size_t(plain);
      if (plain > 0) continue;
    }
    const char16_t u = utf16[i++];
    if (u < cp1251::kByteTableEnd && !(crLf && IsLineEnd(u))) {
      *put++ = static_cast<char>(cp1251::kBytes[u]);
    } else if (crLf && IsLineEnd(u)) {
      *put++ = '\r';
      *put++ = '\n';
    } else {
      // A surrogate pair stands for a single character outside the code page.
      if (u >= 0xD800 && u < 0xDC00 && i < utf16.size() && utf16[i] >= 0xDC00 && utf16[i] <= 0xDFFF)
        ++i;
      *put++ = '?';
    }
  }
  if (crLf && !utf16.empty() && !IsLineEnd(utf16.back())) {
    *put++ = '\r';
    *put++ = '\n';
  }
  out.resize(std::size_t(put - out.data()));
  return out;
}

}  // namespace

AnsiString FromUtf16(std::u16string_view utf16) { return ConvertUtf16<false>(utf16); }
AnsiString FromUtf16Lines(std::u16string_view utf16) { return ConvertUtf16<true>(utf16); }

std::string ToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char c : ansi) AppendUtf8(out, cp1251::ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::u16string ToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += cp1251::ToUnicode(static_cast<unsigned char>(c));
  return out;
}

char UpperChar(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }

AnsiString UpperCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::u16string UpperCaseUtf16(std::string_view s) {
  // Every Unicode capital of a character of the code page is in the code page (the table
  // above) but that of the micro sign, Greek Mu: it stays a micro sign, so that the text can
  // go back into the code page unchanged instead of becoming "?".
  return ToUtf16(UpperCase(s));
}

AnsiString AsciiLowerCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperChar(x) == UpperChar(y);
         });
}

AnsiString Trim(std::string_view s) {
  std::size_t b = TrimBegin(s);
  return AnsiString(s.substr(b, TrimEnd(s, b) - b));
}

AnsiString TrimLeft(std::string_view s) { return AnsiString(s.substr(TrimBegin(s))); }

AnsiString TrimRight(std::string_view s) { return AnsiString(s.substr(0, TrimEnd(s, 0))); }

int Pos(std::string_view needle, std::string_view s) {
  if (needle.empty()) return 0;
  auto p = s.find(needle);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > static_cast<int>(s.size())) return {};
  std::size_t start = static_cast<std::size_t>(index - 1);
  return AnsiString(
      s.substr(start, std::min<std::size_t>(static_cast<std::size_t>(count), s.size() - start)));
}

}  // namespace rtl

namespace rtl {
namespace {

struct Collation {
  std::array<unsigned short, 256> weight{};
  std::array<bool, 256> small{};
};

constexpr Collation MakeCollation() {
  Collation c;
  for (int b = 0; b < 256; ++b) c.weight[b] = static_cast<unsigned short>(b);
  for (int d = 0; d < 10; ++d) c.weight['0' + d] = static_cast<unsigned short>(300 + d);
  // Capitals in sort order; each small letter sorts with its capital.
  constexpr unsigned char kOrder[] = {
      'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',
      'P',  'Q',  'R',  'S',  'T',  'U',  'V',  'W',  'X',  'Y',  'Z',  0xC0, 0xC1, 0xC2, 0xC3,
      0xA5, 0x81, 0xC4, 0x80, 0xC5, 0xA8, 0xAA, 0xC6, 0xC7, 0xBD, 0xC8, 0xB2, 0xAF, 0xC9, 0xA3,
      0xCA, 0x8D, 0xCB, 0x8A, 0xCC, 0xCD, 0x8C, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0x8E, 0xD3, 0xA1,
      0xD4, 0xD5, 0xD6, 0xD7, 0x8F, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
  unsigned short w = 400;
  for (unsigned char capital : kOrder) {
    for (int b = 0; b < 256; ++b) {
      if (kUpper[b] != capital) continue;
      c.weight[b] = w;
      c.small[b] = b != capital;
    }
    ++w;
  }
  return c;
}

constexpr Collation kCollation = MakeCollation();

}  // namespace

std::vector<AnsiString> Split(std::string_view s, char separator) {
  std::vector<AnsiString> pieces;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(separator, start);
    if (end == std::string_view::npos) end = s.size();
    if (end > start) pieces.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

AnsiString Join(const std::vector<AnsiString>& pieces, std::string_view separator) {
  AnsiString out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

std::vector<AnsiString> DigitRuns(std::string_view s) {
  std::vector<AnsiString> runs;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] < '0' || s[i] > '9') {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    runs.emplace_back(s.substr(start, i - start));
  }
  return runs;
}

bool Contains(std::string_view s, std::string_view needle) {
  return s.find(needle) != std::string_view::npos;
}

int CollateRussian(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int wa = kCollation.weight[static_cast<unsigned char>(a[i])];
    int wb = kCollation.weight[static_cast<unsigned char>(b[i])];
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    return kCollation.small[static_cast<unsigned char>(a[i])] ? -1 : 1;
  }
  return 0;
}

}  // namespace rtl
