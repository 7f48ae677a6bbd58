// The content of a test file: its sections, their keys and the values that readers compare.
// Every name is ASCII, so the same bytes serve as Windows-1251 text. Names compare without
// regard to case (the store does that); values compare exactly.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "rtl/stringlist.h"

namespace formats::testfile {

// ---- Sections
inline constexpr std::string_view kQuestions = "Questions";      // the test's settings
inline constexpr std::string_view kVersion = "Version";          // also its one key
inline constexpr std::string_view kThemes = "Themes";            // theme = questions to draw
inline constexpr std::string_view kPercentRanges = "%";          // "lo-hi" = grade range text
inline constexpr std::string_view kDiapazon = "Diapazon";        // "lo-hi" = texts joined by "#"
inline constexpr std::string_view kSList = "SList";              // key names = scales, in order
inline constexpr std::string_view kThemesColor = "ThemesColor";  // reserved, never read

// Every other section is a question. Only the first section of each of these names is taken
// out of the question list, in this order.
inline constexpr std::array<std::string_view, 7> kReservedSections = {
    kQuestions, kDiapazon, kSList, kPercentRanges, kVersion, kThemes, kThemesColor};

// [Version] "Version" value whose question texts use "#" as line separator.
inline constexpr std::string_view kVersionWithLineBreaks = "3";

// ---- Keys of [Questions]
inline constexpr std::string_view kPassTest = "PassTest";
inline constexpr std::string_view kHtml = "HTML";
inline constexpr std::string_view kFio = "Fio";
inline constexpr std::string_view kGroup = "Group";
inline constexpr std::string_view kIns = "Ins";
inline constexpr std::string_view kFont = "Font";
inline constexpr std::string_view kFontSize = "FontSize";
inline constexpr std::string_view kBold = "Bold";
inline constexpr std::string_view kItalic = "Italic";
inline constexpr std::string_view kUnderLine = "UnderLine";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kTypeTest = "TypeTest";
inline constexpr std::string_view kOn = "ON";
inline constexpr std::string_view kRandom = "Random";
inline constexpr std::string_view kKolvoType = "KolvoType";
inline constexpr std::string_view kKolvo = "Kolvo";
inline constexpr std::string_view kNazad = "Nazad";
inline constexpr std::string_view kGeneralTime = "GeneralTime";
inline constexpr std::string_view kTime = "Time";  // also a question key
inline constexpr std::string_view kProtocol = "Protocol";
inline constexpr std::string_view kSvet = "Svet";
inline constexpr std::string_view kColorProtocol = "ColorProtocol";
inline constexpr std::string_view kFormat = "Format";
inline constexpr std::string_view kAutoSavePath = "AutoSavePath";
inline constexpr std::string_view kComment = "Comment";
inline constexpr std::string_view kParol = "Parol";
inline constexpr std::string_view kSendOn = "send_on";
inline constexpr std::string_view kSmtp = "smtp";
inline constexpr std::string_view kPort = "port";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kPassEmail = "pass_email";
inline constexpr std::string_view kToAdd = "to_add";
inline constexpr std::string_view kZachet = "Zachet";
inline constexpr std::string_view kZachetBalls = "ZachetBalls";
inline constexpr std::string_view kZachetOptions = "ZachetOptions";
inline constexpr std::string_view kOtmetka = "Otmetka";
inline constexpr std::string_view kAvtorName = "AvtorName";
inline constexpr std::string_view kDiscipline = "Discipline";
inline constexpr std::string_view kLauch = "Lauch";

// ---- Keys of a question section (the options are "1" to "NumberOtvet")
inline constexpr std::string_view kVopros = "Vopros";
inline constexpr std::string_view kTypeOtvet = "TypeOtvet";
inline constexpr std::string_view kNumberOtvet = "NumberOtvet";
inline constexpr std::string_view kTrueOtvet = "TrueOtvet";
inline constexpr std::string_view kImgOtvet = "ImgOtvet";
inline constexpr std::string_view kKeyBoard = "KeyBoard";
inline constexpr std::string_view kTextEnd = "TextEnd";
inline constexpr std::string_view kStr = "Str";
inline constexpr std::string_view kVList = "VList";
inline constexpr std::string_view kVOtvetStr = "VOtvetStr";
inline constexpr std::string_view kVSootStr = "VSootStr";
inline constexpr std::string_view kSlist = "Slist";
inline constexpr std::string_view kImg = "Img";
inline constexpr std::string_view kLeft = "Left";
inline constexpr std::string_view kRight = "Right";
inline constexpr std::string_view kTop = "Top";
inline constexpr std::string_view kBottom = "Bottom";
inline constexpr std::string_view kMedia = "Media";
inline constexpr std::string_view kBall = "Ball";
inline constexpr std::string_view kTheme = "Theme";
inline constexpr std::string_view kVes = "Ves";
inline constexpr std::string_view kObver = "Obver";

// Keys that a multi-scale question never offers as options, whatever their case; the first
// line of each is taken out of the section's key names, in this order.
inline constexpr std::array<std::string_view, 25> kReservedQuestionKeys = {
    kImgOtvet,    kTrueOtvet, kObver,  kMedia,     kKeyBoard, kBall,      kTheme,    kTime,  kVes,
    kNumberOtvet, kStr,       kVopros, kTypeOtvet, kImg,      kVOtvetStr, kVSootStr, kVList, kSlist,
    kTextEnd,     "h",        "w",     kLeft,      kRight,    kTop,       kBottom};

// ---- Values
enum class AnswerType {
  Choice = 0,
  Typed = 1,
  Ordering = 2,
  Matching = 3,
  Phrase = 4,
  Gallery = 5,
  Area = 6,
  MultiScale = 7,
};
// The answer type of a "TypeOtvet" value; values outside 0 to 7 are choices.
AnswerType AnswerTypeOf(int typeOtvet);

// "TypeTest" values.
inline constexpr std::string_view kOrdinaryTest = "";
inline constexpr std::string_view kLiveTest = "OPR";
inline constexpr std::string_view kPsyTest = "PSY";
inline constexpr std::string_view kMultiScaleTest = "M";
inline constexpr std::string_view kMarketingTest = "MARKETING";

inline constexpr std::string_view kYes = "yes";  // "Random", "Nazad"
inline constexpr std::string_view kDa = "da";    // "GeneralTime": whole test; "Protocol"
inline constexpr std::string_view kNet = "net";  // "GeneralTime": every question
inline constexpr std::string_view kFormatTxt = "TXT";
inline constexpr std::string_view kFormatQvl = "QVL";
inline constexpr std::string_view kThresholdPercent = "procent";  // "ZachetOptions"
inline constexpr std::string_view kThresholdPoints = "balls";
inline constexpr std::string_view kDefaultTopGrade = "5";  // "Otmetka" when empty

// Takes out of lines the first line equal, without regard to case, to each name in turn.
// With kReservedSections it turns the section list into the question list; with
// kReservedQuestionKeys it turns a question's key names into the options of a multi-scale
// question.
void RemoveFirstOfEach(rtl::TStringList& lines, std::span<const std::string_view> names);

}  // namespace formats::testfile
