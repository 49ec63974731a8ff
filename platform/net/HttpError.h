#pragma once

#include <QString>

namespace platform {

// Why an HTTP request ended without its answer.
struct HttpError {
    enum class Kind {
        Refused,    // nothing accepted the connection
        TimedOut,   // no complete answer within the time limit
        HttpStatus, // the server answered with an error status, in `status`
        TooLarge,   // the answer passed the size limit of its request
        Cancelled,  // the caller gave the request up
        Insecure,   // a secure connection that could not be trusted
        Offline,    // the device has no network
        Network,    // any other failure on the way: a dropped connection, an unknown host
    };

    Kind kind = Kind::Network;
    int status = 0;  // the HTTP status code, with Kind::HttpStatus
    QString message; // one line for the people who maintain the app
};

} // namespace platform
