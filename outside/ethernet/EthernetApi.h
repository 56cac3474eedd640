#pragma once
/* The maker's Ethernet library as its callers see it: a C interface of our
 * own. The editor loads "libNubrix.so" and fills one NubrixLibraryHandle from
 * its exports; that handle is what the editor hands to PLC drivers of the
 * Ethernet family and to the configuration library ("libFennoq_Ethernet.so"),
 * so that neither has to look symbols up itself. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NUBRIX_API_VERSION 1u

/** One address of a device behind the Ethernet library, as its configuration
 *  names it. */
typedef struct NubrixAddress {
    uint8_t memoryType; /**< memory type code of the PLC memory-type table */
    uint16_t word;      /**< word address */
    uint8_t bit;        /**< 0-15, 255 for the whole word */
    uint8_t access;     /**< 0 read/write, 1 read only, 2 write only */
} NubrixAddress;

typedef uint32_t (*NubrixApiVersionFn)(void);
/** Nonzero when a driver of these codes can take over the configured device. */
typedef int32_t (*NubrixIsDriverCompatibleFn)(uint8_t manufacturerCode, uint8_t modelCode);
/** Replaces the configuration by the text of a configuration file (lines
 *  "NAME TYPE WORD [BIT] [ACCESS]"); nonzero when every line was understood. */
typedef int32_t (*NubrixSetConfigurationFn)(const char* text);
/** Nonzero once a configuration was set. */
typedef int32_t (*NubrixIsConfiguredFn)(void);
/** Looks a configured name up (case ignored); nonzero when found. */
typedef int32_t (*NubrixFindAddressFn)(const char* name, NubrixAddress* address);
/** Writes the name of a configured address into text (capacity bytes, always
 *  terminated); nonzero when found. */
typedef int32_t (*NubrixNameOfAddressFn)(const NubrixAddress* address, char* text, uint32_t capacity);

/** Export names of the Ethernet library. */
#define NUBRIX_EXPORT_API_VERSION "Nubrix_ApiVersion"
#define NUBRIX_EXPORT_IS_DRIVER_COMPATIBLE "IsDriverCompatible"
#define NUBRIX_EXPORT_SET_CONFIGURATION "Nubrix_SetConfiguration"
#define NUBRIX_EXPORT_IS_CONFIGURED "Nubrix_IsConfigured"
#define NUBRIX_EXPORT_FIND_ADDRESS "Nubrix_FindAddress"
#define NUBRIX_EXPORT_NAME_OF_ADDRESS "Nubrix_NameOfAddress"

/** The loaded Ethernet library: its entry points. */
typedef struct NubrixLibraryHandle {
    uint32_t apiVersion;
    NubrixIsDriverCompatibleFn IsDriverCompatible;
    NubrixSetConfigurationFn SetConfiguration;
    NubrixIsConfiguredFn IsConfigured;
    NubrixFindAddressFn FindAddress;
    NubrixNameOfAddressFn NameOfAddress;
} NubrixLibraryHandle;

/* The configuration library's exports. */
#define FENNOQ_EXPORT_INITIALIZE "InitializeNubrixWithConfData"
#define FENNOQ_EXPORT_LAUNCH_OBJECT "LaunchObject"
/** Reads the configuration file into the Ethernet library; nonzero on success. */
typedef int32_t (*FennoqInitializeFn)(const char* configFilePath, const NubrixLibraryHandle* nubrix);
/** Opens the configuration object of a kind (1-3) for a text; the result is
 *  informative only. */
typedef int32_t (*FennoqLaunchObjectFn)(const char* text, const NubrixLibraryHandle* nubrix, int32_t kind);

#ifdef __cplusplus
}
#endif
