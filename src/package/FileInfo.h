// TGFileInfo: the descriptor of one package file, its trailer and its header blocks
// (language, configuration and, for web installers, the web block), with the
// questions the kernel asks about it. It holds no file after construction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "package/ByteSource.h"
#include "package/Trailer.h"

class TGFileInfo {
  public:
    // An empty descriptor: every flag false, every field empty, every size 0.
    TGFileInfo();
    // Reads the trailer and, when its magic is right, the header blocks. Never fails: a
    // foreign or damaged file gives empty blocks; a block length past the end of the
    // file gives what the file holds.
    explicit TGFileInfo(ByteSource& file);
    // The same on a file opened for reading with full sharing; a missing file gives an
    // empty descriptor.
    explicit TGFileInfo(const std::string& fileName);

    const TPackageTrailer& Trailer() const { return trailer_; }
    bool HasPackageMagic() const { return trailer_.magic == kPackageMagic; }
    const std::string& LanguageBlock() const { return languageBlock_; }
    const std::string& ConfigurationBlock() const { return configurationBlock_; }
    const std::string& WebBlock() const { return webBlock_; }

    // Bytes needed on a drive with this cluster size: the required-size entry of the
    // largest rounding (512 ... 65536) that the cluster size reaches, else the exact sum.
    double RequiredSpace(uint64_t clusterSize) const;

    bool AlwaysInformSpace() const { return trailer_.flags & kFlagAlwaysInformSpace; }
    bool IsMultiVolume() const { return trailer_.flags & kFlagMultiVolume; }
    bool IsCdSpanned() const { return trailer_.flags & kFlagCdSpanned; }
    bool ShowActivityBar() const { return trailer_.flags & kFlagShowActivityBar; }
    bool AgentLogOn() const { return trailer_.flags & kFlagAgentLogOn; }
    bool IsWebInstaller() const { return trailer_.isWebInstaller != 0; }
    bool AskBeforeDownload() const { return trailer_.askBeforeDownload != 0; }
    bool CreatesAgent() const { return trailer_.createsAgent != 0; }
    bool IsAutoUpdateProg() const { return trailer_.isAutoUpdateProg != 0; }

    std::string UpdateUrl() const;
    // Configuration field 1 without any folder or drive part.
    std::string InfoFileName() const;
    // InfoFileName without any extension, + ".original".
    std::string SettingsFileName() const;
    std::string AgentExeName() const;
    std::string PackageToken() const;
    bool RunHidden() const;
    // Configuration field 5: the update public key, ECDSA P-256, as 128 hex digits (X
    // then Y). Empty means no key: the field is missing, as in blocks of builders that
    // write five fields, or empty. Anything else, damaged or cut off by the block's
    // end, is returned as it stands, so that a key that was meant stays a key (one
    // that no signature matches).
    std::string UpdatePublicKey() const;

    std::string WebUrl() const;
    std::string WebFileName() const;
    bool WebAlwaysDownload() const;
    std::string WebToken() const;
    std::string WebFileSize() const;
    // Web field 5: the SHA-256 (64 lower-case hex digits) that the real setup file must
    // have. Empty means no pin: the field is missing, as in packages of builders that
    // write five fields, or empty. Anything else is returned as it stands, a damaged
    // value too, and a field cut off by the block's end runs to that end: a pin that was
    // meant but is damaged must still be a pin, one that no file matches, or damage
    // would switch the check off.
    std::string WebFileSha256() const;
    // True when both web tokens unscramble to the same text (two damaged tokens never do).
    bool SameWebToken(const TGFileInfo& other) const;

  private:
    TPackageTrailer trailer_;
    std::string languageBlock_;
    std::string configurationBlock_;
    std::string webBlock_;
};

// Configuration and web block fields, in list order.
enum ConfigurationField {
    kUpdateUrlField,
    kInfoFileField,
    kAgentExeField,
    kPackageTokenField,
    kRunHiddenField,
    kUpdatePublicKeyField
};
enum WebField {
    kWebUrlField,
    kWebFileNameField,
    kWebAlwaysField,
    kWebTokenField,
    kWebFileSizeField,
    kWebFileSha256Field
};
// The ORIGINAL file's name for configuration field 1 `infoField`: its file-name part
// without any extension, + ".original" (Product.v2.info gives Product.original).
std::string SettingsFileNameOf(std::string_view infoField);

// The fields that every configuration and web block has; stubpack adds the update key
// to a configuration block when it is given one (kUpdatePublicKeyField), and the pin to
// the web block of a web pair (kWebFileSha256Field).
inline constexpr int kBlockFieldCount = 5;
