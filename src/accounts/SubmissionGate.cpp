/*
 * Defines the logging category under which SubmissionGate::begin logs ignored taps.
 */
#include "accounts/SubmissionGate.h"

Q_LOGGING_CATEGORY(lcSubmission, "quillora.accounts.submission")
