#pragma once
// The PLC utility library: value and text conversion by PLC data type.

class CStrivel {
public:
    CStrivel() = default;
    virtual ~CStrivel() = default;
};
