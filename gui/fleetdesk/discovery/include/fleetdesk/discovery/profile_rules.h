// The input rules of the SNMPv3 profile editor: small rule objects, lists of them per field,
// and the nine lists every field of the editor is tested with. A rule answers the pass code
// 28 or its own failure code; a list answers the first failure in order, or 28.
//
//   const ProfileValidation& rules = ProfileRules();
//   int code = rules.Run(ProfileValidation::kUserName, u"pelorin-sha");   // 28
//
// Lengths are bytes of the text in the ANSI code page (a two-byte character counts twice).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fleetdesk {

inline constexpr int kRulePass = 28;
// The failure of a profile name that the default profile has.
inline constexpr int kRuleNameTaken = 1;

namespace CValidation {

class absValidation {
 public:
  explicit absValidation(int failure_code) : failure_code_(failure_code) {}
  virtual ~absValidation() = default;
  // kRulePass, or the rule's failure code.
  int Validate(const std::u16string& text) const { return ValidateText(text) ? pass_code_ : failure_code_; }
  int FailureCode() const { return failure_code_; }

 protected:
  virtual bool ValidateText(const std::u16string& text) const = 0;

 private:
  int pass_code_ = kRulePass;
  int failure_code_;
};

// The base of the rules on texts.
class absStringValidation : public absValidation {
 public:
  using absValidation::absValidation;
};

class isMin : public absStringValidation {   // fails when shorter than the limit
 public:
  isMin(int limit, int failure_code) : absStringValidation(failure_code), limit_(limit) {}
 protected:
  bool ValidateText(const std::u16string& text) const override;
 private:
  int limit_;
};

class isMax : public absStringValidation {   // fails when longer than the limit
 public:
  isMax(int limit, int failure_code) : absStringValidation(failure_code), limit_(limit) {}
 protected:
  bool ValidateText(const std::u16string& text) const override;
 private:
  int limit_;
};

class isAsciiCode : public absStringValidation {   // fails on a character of code 128 or above
 public:
  using absStringValidation::absStringValidation;
 protected:
  bool ValidateText(const std::u16string& text) const override;
};

class hasControlCode : public absStringValidation {   // fails on a control character
 public:
  using absStringValidation::absStringValidation;
 protected:
  bool ValidateText(const std::u16string& text) const override;
};

class isHexCode : public absStringValidation {   // fails on anything but 0-9, a-f, A-F
 public:
  using absStringValidation::absStringValidation;
 protected:
  bool ValidateText(const std::u16string& text) const override;
};

class isExist : public absStringValidation {   // fails when the text equals the given one
 public:
  isExist(std::u16string taken, int failure_code) : absStringValidation(failure_code), taken_(std::move(taken)) {}
 protected:
  bool ValidateText(const std::u16string& text) const override { return text != taken_; }
 private:
  std::u16string taken_;
};

}  // namespace CValidation

// Rules run in order; the first failure code, or kRulePass.
class RuleList {
 public:
  RuleList& Add(std::unique_ptr<CValidation::absValidation> rule) {
    rules_.push_back(std::move(rule));
    return *this;
  }
  int Run(const std::u16string& text) const;

 private:
  std::vector<std::unique_ptr<CValidation::absValidation>> rules_;
};

// The nine rule lists of the editor's fields.
class ProfileValidation {
 public:
  enum List {
    kProfileName = 1,
    kUserName,
    kAuthPassword,
    kPrivacyPassword,
    kAuthKeySha1,
    kPrivacyKeySha1,
    kAuthKeyMd5,
    kPrivacyKeyMd5,
    kContextName,
  };
  // default_profile_name: the name no other profile may take.
  explicit ProfileValidation(const std::u16string& default_profile_name);
  virtual ~ProfileValidation() = default;
  int Run(List list, const std::u16string& text) const;

 private:
  RuleList lists_[kContextName + 1];
};

// The console's rules, made at the first use in the catalog's language and kept to the end.
const ProfileValidation& ProfileRules();

// The message of a rule's code ("MES000080063" for code 0, the overwrite question); null
// for the pass code and unknown codes.
const char* RuleMessageId(int code);

}  // namespace fleetdesk
