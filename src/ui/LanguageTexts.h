// The texts that the kernel shows while it installs, each looked up by its key in the
// package's language block, with the default that the kernel has built in. One copy
// each: the kernel passes them to its lookups, and stubpack writes them out for
// authors ("stubpack init") and checks language files against them.
#pragma once

struct LanguageText {
    const char* key;
    const char* defaultText;
};

inline constexpr LanguageText kMainCaptionText{"s0", "Zavrex Installation Suite"};
inline constexpr LanguageText kExtractingText{"s1", "Extracting Files..."};
inline constexpr LanguageText kSpaceInformText{
    "s2", "Zavrex will extract files to your Temp Drive (<DRIVE>)<P>"};
inline constexpr LanguageText kSpaceLimitedText{
    "s3", "Limited Free Space on your Temp Drive! (<DRIVE>)<P>"};
inline constexpr LanguageText kSpaceRequiredText{
    "s4", "<P>Estimated space required on your Temp drive is: <T>  <SPACE_REQ> MB<P>"};
inline constexpr LanguageText kSpaceAvailableText{
    "s5", "Free space available on your Temp drive is: <T>  <SPACE_AVAIL> MB<P>"};
inline constexpr LanguageText kSpaceProceedText{"s6", "<P>Continue with Setup?<P>"};
inline constexpr LanguageText kDamagedText{
    "s7", "Bad CRC!<P>This indicates that your setup file might be corrupted..."};
inline constexpr LanguageText kVolumePromptText{
    "s8", "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue"};
inline constexpr LanguageText kDownloadingText{"s10", "Downloading File..."};
inline constexpr LanguageText kDownloadQuestionText{
    "s11", "<b>INTERNET DOWNLOAD</b><p><p>Zavrex will download the Setup File from the "
           "Internet...<p>Please make sure your Internet connection is properly "
           "set.<p><p>Continue with Setup?<p><P>Size: <SIZE> MB<P>"};
inline constexpr LanguageText kNoConnectionText{
    "s12", "No valid Internet Connection.<p>Can not Download File!"};
