// The PLC driver plug-in interface.
