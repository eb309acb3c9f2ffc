/*
 * Translates two families of numbers, the error status inside an agent's answer and net-snmp's own
 * error codes, into the result codes of the broker. Both functions are plain lookups without
 * state, and both have a default, so an unknown number still gives a failure and never
 * SNMP_RESULT_OK.
 */
#include "result_codes.h"

#include "snmpbroker/snmpbroker.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace snmpbroker {

int MapAgentErrorStatus(long errorStatus) {
    switch (errorStatus) {
    case SNMP_ERR_NOERROR: return SNMP_RESULT_OK;
    case SNMP_ERR_TOOBIG: return SNMP_RESULT_TOO_BIG;
    case SNMP_ERR_NOSUCHNAME: return SNMP_RESULT_NO_SUCH_NAME;
    case SNMP_ERR_BADVALUE: return SNMP_RESULT_BAD_VALUE;
    case SNMP_ERR_READONLY: return SNMP_RESULT_READ_ONLY;
    case SNMP_ERR_GENERR: return SNMP_RESULT_GEN_ERR;
    // SNMPv2 tells apart why a value was refused; all these reasons fold into one. For example
    // wrongType (7) and wrongValue (10) both become SNMP_RESULT_BAD_VALUE.
    case SNMP_ERR_WRONGTYPE:
    case SNMP_ERR_WRONGLENGTH:
    case SNMP_ERR_WRONGENCODING:
    case SNMP_ERR_WRONGVALUE:
    case SNMP_ERR_INCONSISTENTVALUE:
        return SNMP_RESULT_BAD_VALUE;
    case SNMP_ERR_NOACCESS:
    case SNMP_ERR_NOCREATION:
    case SNMP_ERR_AUTHORIZATIONERROR:
    case SNMP_ERR_NOTWRITABLE:
    case SNMP_ERR_INCONSISTENTNAME:
        return SNMP_RESULT_NO_SUCH_NAME;
    // Takes the remaining SNMPv2 statuses, such as commitFailed (14), and numbers no standard
    // defines.
    default:
        return SNMP_RESULT_GEN_ERR;
    }
}

int MapLibraryError(int libraryError) {
    switch (libraryError) {
    case SNMPERR_TIMEOUT:
        return SNMP_RESULT_NO_ANSWER;
    // Most failures have two codes in net-snmp, a general one and one from the user security model
    // (USM). Both must be listed, since either can surface.
    case SNMPERR_UNKNOWN_USER_NAME:
    case SNMPERR_USM_UNKNOWNSECURITYNAME:
        return SNMP_RESULT_V3_UNKNOWN_USER;
    case SNMPERR_AUTHENTICATION_FAILURE:
    case SNMPERR_USM_AUTHENTICATIONFAILURE:
        return SNMP_RESULT_V3_WRONG_DIGEST;
    // This result and the time window one below make RunV3Request discard a cached engine id and
    // discover it again, so no other failure should be mapped to them.
    case SNMPERR_UNKNOWN_ENG_ID:
    case SNMPERR_USM_UNKNOWNENGINEID:
        return SNMP_RESULT_V3_UNKNOWN_ENGINE;
    case SNMPERR_NOT_IN_TIME_WINDOW:
    case SNMPERR_USM_NOTINTIMEWINDOW:
        return SNMP_RESULT_V3_TIME_WINDOW;
    case SNMPERR_DECRYPTION_ERR:
    case SNMPERR_USM_DECRYPTIONERROR:
        return SNMP_RESULT_V3_DECRYPTION;
    case SNMPERR_UNSUPPORTED_SEC_LEVEL:
    case SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL:
        return SNMP_RESULT_V3_SECURITY_LEVEL;
    case SNMPERR_BAD_ADDRESS:
    case SNMPERR_BAD_SENDTO:
    case SNMPERR_BAD_SESSION:
    case SNMPERR_TOO_LONG:
        return SNMP_RESULT_SEND_FAILED;
    case SNMPERR_BAD_PARSE:
    case SNMPERR_BAD_RECVFROM:
    case SNMPERR_ASN_PARSE_ERR:
        return SNMP_RESULT_BAD_ANSWER;
    case SNMPERR_USM_GENERICERROR:
    case SNMPERR_USM_ENCRYPTIONERROR:
    case SNMPERR_USM_PARSEERROR:
    case SNMPERR_KT_NOT_AVAILABLE:
    case SNMPERR_V2_IN_V1:
    case SNMPERR_V1_IN_V2:
        return SNMP_RESULT_V3_OTHER;
    default:
        return SNMP_RESULT_SEND_FAILED;
    }
}

}  // namespace snmpbroker
