// The survey service's answer to a badge validation: whatever it sends, the rule gives an answer,
// and the same answer every time.

#include "FuzzInput.h"
#include "SurveyService.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Left for the exit to take: the devices and fonts the run made are let go after it.
    static auto* app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray answer = fuzz::bytesOf(data, size);
    if (surveyService::attendeeAccepted(answer) != surveyService::attendeeAccepted(answer))
        qFatal("the validation rule read one answer two ways");
    return 0;
}
