// The numbered message catalog and the per-run switch state of each message.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace quarl {

enum class Severity { Error, Warning, Fyi };

// The message numbers.
namespace msg {
constexpr int kCannotRead = 1, kNoInclude = 2, kUnrecognized = 3, kParentheses = 4, kNoEnd = 5,
              kUnterminated = 6, kLabelUndefined = 7, kLabelTwice = 8, kPreprocessor = 9, kDeclaredTwice = 10,
              kIncludeLoop = 11, kUnmatched = 12, kDefinedTwice = 13, kFunctionAsSub = 14, kSubAsFunction = 15,
              kArgCount = 16, kArgType = 17, kNoType = 18, kOutOfPlace = 19, kNoModule = 20, kTooDeep = 21,
              kFunctionType = 22, kTooLarge = 25, kIntentInSet = 26, kDoVariableSet = 27, kCallsCount = 28,
              kCallsType = 29;
constexpr int kTab = 76;
constexpr int kUnset = 100, kUnused = 101, kNeverUsed = 102, kDummyUnused = 103, kLabelUnused = 104,
              kUnreachable = 105, kLongLine = 106, kUndefined = 107, kNeverCalled = 108, kCommonLength = 109,
              kCommonLayout = 110, kImplicit = 111, kNoValue = 112, kUsedBeforeSet = 113, kDirectiveIgnored = 114,
              kMaxlocScalar = 115, kUnknownDirective = 116, kNonStandard = 117, kOpenmp = 118,
              kConstantModified = 119, kShortString = 120, kScalarToArray = 121, kTruncation = 122,
              kCommonUnset = 123, kUnsetArgument = 124, kSuppressUnknown = 125, kSuppressMalformed = 126,
              kIncludeCut = 128, kMacroCut = 129;
constexpr int kArrayToScalar = 130, kSubscriptRange = 131, kResultPath = 132, kReadBeforeSet = 133;
constexpr int kCommonUnused = 176;
constexpr int kDebugLine = 201, kHpfDirective = 202, kF90Feature = 203, kParamUnused = 207,
              kSuppressUnused = 208, kIntegerDivision = 210, kLongName = 261;
}  // namespace msg

const char* severityName(Severity s);

struct MessageDef {
    int number;
    Severity severity;
    const char* text;  // printf-like: each %s is replaced by the next argument
};

// All messages, ascending by number.
const std::vector<MessageDef>& catalog();
const MessageDef* findMessage(int number);

// Which messages a run reports: severity classes (-w, -f) and the per-number
// overrides (-O, -O+, applied in the order given).
class MessageSwitches {
public:
    bool warnings = true;
    bool fyis = false;
    void disable(int number) { overrides_[number] = false; }
    void enable(int number) { overrides_[number] = true; }
    void disableAll();
    void enableAll();
    bool isEnabled(int number) const;

private:
    std::map<int, bool> overrides_;
};

std::string formatMessage(const MessageDef& def, const std::vector<std::string>& args);
// The same into `out`, whose room is used again.
void formatMessage(const MessageDef& def, const std::vector<std::string>& args, std::string& out);

}  // namespace quarl
