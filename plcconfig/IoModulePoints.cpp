/*
 * Flattens configured remote IO modules into position, type, start and point-count records, in
 * list order. A module whose CreateSecondRange yields a range carries that range as one nested
 * sub-module.
 */
#include "plcconfig/IoModulePoints.h"

CIoModulePoints GetIoModulePoints(const CLadRemoteIOModule& module)
{
    CIoModulePoints points;
    points.nPosition = module.m_nPosition;
    points.nTypeCode = module.GetTypeCode();
    points.nInputStart = module.m_nInputStart;
    points.nOutputStart = module.m_nOutputStart;
    points.nInputCount = module.GetInputCount();
    points.nOutputCount = module.GetOutputCount();
    // The second range goes through this same function, so any second range it has in turn nests
    // one level deeper.
    if (const auto second = module.CreateSecondRange())
        points.subModules.push_back(GetIoModulePoints(*second));
    return points;
}

CIoModuleList GetIoModulePoints(const CLadRemoteIOModuleList& modules)
{
    CIoModuleList list;
    for (const auto& module : modules)
        list.push_back(GetIoModulePoints(*module));
    return list;
}
