#pragma once
/* The PLC driver plug-in interface: a C interface of our own. A driver is a
 * shared library in the program's driver folder whose file name follows the
 * pattern "libplcdrv_<name>.so" and that exports the required entry points
 * below; the optional ones are looked up when a step needs them, and a
 * missing one fails that step. Texts cross the boundary as UTF-8 buffers
 * that the caller owns; a driver always terminates what it writes. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLCDRV_API_VERSION 1u

#define PLCDRV_FILE_PREFIX "libplcdrv_"
#define PLCDRV_FILE_SUFFIX ".so"

#define PLCDRV_TEXT_SIZE 128u     /**< size of every text field of the details record */
#define PLCDRV_ADDRESS_SIZE 16u   /**< largest binary address record of a driver */
#define PLCDRV_ADDRESS_TEXT_SIZE 256u

/** The PLC details record, filled by "PlcDetails". The editor interprets the
 *  name, the panel driver file name, the two codes and numbers[2] (the size in
 *  bytes of the driver's binary address record); the rest is the driver's. */
typedef struct PlcDriverDetails {
    char plcName[PLCDRV_TEXT_SIZE];
    char panelDriverFile[PLCDRV_TEXT_SIZE];
    uint8_t manufacturerCode;
    uint8_t modelCode;
    uint8_t discreteSize;   /**< value size byte of discrete tags in the tag database file */
    char texts[4][PLCDRV_TEXT_SIZE];
    uint32_t numbers[7];
    uint8_t flags[3];
} PlcDriverDetails;

/** What the editor hands to a driver besides the call's own arguments: the
 *  maker's Ethernet library for the Ethernet family (manufacturer 0x21,
 *  model 1), the port's attribute file for manufacturer 0x22; null otherwise. */
struct NubrixLibraryHandle;
typedef struct PlcDriverContext {
    const struct NubrixLibraryHandle* nubrix;
    const char* attributeFilePath;
} PlcDriverContext;

/** Result record of "ValidatePlc" / "ValidatePlcWithOutMsg". */
typedef struct PlcAddressResult {
    uint8_t address[PLCDRV_ADDRESS_SIZE]; /**< the parsed address, numbers[2] bytes used */
    uint8_t access;                       /**< 0 read/write, 1 read only, 2 write only */
} PlcAddressResult;

/** Argument of "ReBuildAddress". */
typedef struct PlcAddressDescriptor {
    uint8_t address[PLCDRV_ADDRESS_SIZE];
    uint8_t discrete;
} PlcAddressDescriptor;

/* Required entry points. */
#define PLCDRV_EXPORT_API_VERSION "PlcDriver_ApiVersion"
#define PLCDRV_EXPORT_PLC_NAME "Plc_Name"
#define PLCDRV_EXPORT_MFG_CODE "Plc_Mfg_Code"
#define PLCDRV_EXPORT_MODEL_CODE "Plc_Model_Code"
#define PLCDRV_EXPORT_PLC_DETAILS "PlcDetails"
#define PLCDRV_EXPORT_VALIDATE "ValidatePlc"
#define PLCDRV_EXPORT_VALIDATE_NO_MSG "ValidatePlcWithOutMsg"
#define PLCDRV_EXPORT_REBUILD_ADDRESS "ReBuildAddress"

typedef uint32_t (*PlcDriverApiVersionFn)(void);
/** Writes the PLC name into text (capacity bytes). */
typedef void (*PlcNameFn)(char* text, uint32_t capacity);
typedef void (*PlcCodeFn)(uint8_t* code);
typedef void (*PlcDetailsFn)(PlcDriverDetails* details);
/** Validates the address text in text (capacity bytes; the driver writes its
 *  normalised form back). option and port are passed through for the
 *  driver's own use; with checkDataType 0 only the syntax is checked, with 1
 *  also that the address suits the data type. Nonzero when valid; result
 *  receives the parsed address and its access. ValidatePlc may tell the user
 *  why an address is refused; ValidatePlcWithOutMsg never does. */
typedef int32_t (*PlcValidateFn)(PlcAddressResult* result, char* text, uint32_t capacity, int32_t option,
                                 uint8_t dataType, int32_t port, int32_t checkDataType,
                                 const PlcDriverContext* context);
/** Writes the address text of a parsed address; errorText is what the caller
 *  shows for an address the driver cannot write. Nonzero on success. */
typedef int32_t (*PlcRebuildAddressFn)(const PlcAddressDescriptor* descriptor, char* text, uint32_t capacity,
                                       const char* errorText, const PlcDriverContext* context);

/* Optional entry points. */
#define PLCDRV_EXPORT_COMPARE_MAP_STRINGS "CompareMapStrings"
#define PLCDRV_EXPORT_CREATE_ATR_FILE "CreateAtrFileWithDefaultAttributes"
#define PLCDRV_EXPORT_ATR_FILE_MATCHES "IsAtrFileMatchingWithPLCDll"
#define PLCDRV_EXPORT_INIT_GLOBAL_ATTRIBUTES "InitializeGlobalAttributeValues"
#define PLCDRV_EXPORT_LAUNCH_OBJECT "LaunchObject"
#define PLCDRV_EXPORT_UNLOAD_RESOURCES "UnloadResourceDll"
#define PLCDRV_EXPORT_FORM_CONFIG_ATTRIBUTES "FormConfigAttributes"
#define PLCDRV_EXPORT_RESET_CONFIG_ATTRIBUTES "ResetConfigAttributes"
#define PLCDRV_EXPORT_RESET_REBUILD_INDEXES "ResetReBuildIndexes"
#define PLCDRV_EXPORT_IS_WITHIN_LIMIT "IsWithinLimit"
#define PLCDRV_EXPORT_ADDRESS_UI_INIT "PLCAddressUI_Init"
#define PLCDRV_EXPORT_ADDRESS_UI_EXIT "PLCAddressUI_Exit"
#define PLCDRV_EXPORT_ADDRESS_UI_SET "PLCAddressUI_Set"
#define PLCDRV_EXPORT_ADDRESS_UI_GET "PLCAddressUI_Get"
#define PLCDRV_EXPORT_ADDRESS_UI_ENABLE "PLCAddressUI_Enable"
#define PLCDRV_EXPORT_ADDRESS_UI_DATA_TYPE "PLCAddressUI_DataType"
#define PLCDRV_EXPORT_ADDRESS_UI_SET_FOCUS "PLCAddressUI_SetFocus"

/** Address sort order of two parsed addresses: below 0, 0, above 0. */
typedef int32_t (*PlcCompareMapStringsFn)(const uint8_t* a, const uint8_t* b, const PlcDriverContext* context);
typedef int32_t (*PlcAttributeFileFn)(const char* path);   /**< nonzero on success / match */
typedef void (*PlcInitGlobalAttributesFn)(const char* path);
/** Opens the driver's configuration object for a text; the result is informative. */
typedef int32_t (*PlcLaunchObjectFn)(const char* text, const struct NubrixLibraryHandle* nubrix, int32_t kind);
typedef int32_t (*PlcUnloadResourcesFn)(void);
typedef int32_t (*PlcFormConfigAttributesFn)(const char* addressText, uint8_t dataType, const char* attributeFilePath,
                                             const uint8_t* address, uint32_t valueSize);
typedef void (*PlcResetConfigAttributesFn)(void);
typedef void (*PlcResetRebuildIndexesFn)(const char* attributeFilePath);
/** Nonzero when count further values after the address stay in its memory area. */
typedef int32_t (*PlcIsWithinLimitFn)(const uint8_t* address, uint32_t count);
/** The address-entry user interface; windows are the GUI toolkit's own, passed opaquely. */
typedef void* (*PlcAddressUiInitFn)(void* parentWindow);
typedef void (*PlcAddressUiExitFn)(void);
typedef void (*PlcAddressUiSetFn)(const char* address, int32_t dataType, int32_t accessMask);

#ifdef __cplusplus
}
#endif
