#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include "../settings/TempFolder.h"
#include "platform/posix/SysfsPortScanner.h"

// A sysfs tree in a temporary folder, laid out with the folders and relative links the
// kernel makes, and a dev folder and port database beside it.
class TFakeSysfs {
public:
    TFakeSysfs() {
        std::filesystem::create_directories(Sys("class/tty"));
        std::filesystem::create_directories(Folder / "dev");
    }

    platform::PortScanPaths Paths() const {
        return {Folder / "sys", Folder / "dev", Folder / "ports.conf"};
    }
    std::string Sys(const std::string& Path) const { return Folder / ("sys/" + Path); }

    void Write(const std::string& Path, const std::string& Text) const {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        WriteWholeFile(Path, Text + "\n");
    }
    void Link(const std::string& Target, const std::string& Path) const {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::filesystem::create_directory_symlink(Target, Path);
    }

    struct Usb {
        std::string UsbPath = "1-1";  // bus and port path of the USB device
        std::string Vendor = "0403";
        std::string Product = "6001";
        std::string Serial;       // none when empty
        std::string ProductName;  // none when empty
        int Interface = 0;
    };

    // A usb-serial converter: interface, then the usb-serial port device, then its tty.
    void AddUsbSerial(const std::string& Name, const Usb& U, int PortNumber = 0) {
        std::string Interface = UsbDevice(U) + "/" + InterfaceName(U);
        std::string Port = Interface + "/" + Name;
        Write(Sys(Port + "/port_number"), std::to_string(PortNumber));
        Link("../../../../../../bus/usb-serial/drivers/ftdi_sio", Sys(Port + "/driver"));
        AddTty(Name, Port, "../../../" + Name);
    }

    // A CDC ACM board: the tty hangs straight under the interface.
    void AddAcm(const std::string& Name, const Usb& U) {
        std::string Interface = UsbDevice(U) + "/" + InterfaceName(U);
        Link("../../../../../bus/usb/drivers/cdc_acm", Sys(Interface + "/driver"));
        AddTty(Name, Interface, "../../../" + InterfaceName(U));
    }

    // An on-board UART; Type 0 is a slot without hardware. With SerialBase the device link
    // leads to the port device of newer kernels, else straight to the PNP device.
    void AddUart(const std::string& Name, int Type, bool SerialBase) {
        std::string Pnp = "devices/pnp0/00:0" + Name.substr(Name.size() - 1);
        std::string Device = SerialBase ? Pnp + "/00:00:0/00:00:0.0" : Pnp;
        std::string Leaf = SerialBase ? "00:00:0.0" : Pnp.substr(Pnp.rfind('/') + 1);
        AddTty(Name, Device, "../../../" + Leaf);
        Write(Sys(Device + "/tty/" + Name + "/type"), std::to_string(Type));
    }

    // A tty with no device: virtual consoles, ptmx, and rfcomm ports bound but not connected.
    void AddVirtual(const std::string& Name) {
        std::filesystem::create_directories(Sys("devices/virtual/tty/" + Name));
        Link("../../devices/virtual/tty/" + Name, Sys("class/tty/" + Name));
    }

    void Unplug(const std::string& Name) const {
        std::filesystem::remove(Sys("class/tty/" + Name));
    }

    TTempFolder Folder;

private:
    static std::string InterfaceName(const Usb& U) {
        return U.UsbPath + ":1." + std::to_string(U.Interface);
    }
    std::string UsbDevice(const Usb& U) const {
        std::string Device = "devices/pci0000:00/0000:00:14.0/usb1/" + U.UsbPath;
        Write(Sys(Device + "/idVendor"), U.Vendor);
        Write(Sys(Device + "/idProduct"), U.Product);
        if (!U.Serial.empty()) Write(Sys(Device + "/serial"), U.Serial);
        if (!U.ProductName.empty()) Write(Sys(Device + "/product"), U.ProductName);
        char Number[8];
        std::snprintf(Number, sizeof Number, "%02x", U.Interface);
        Write(Sys(Device + "/" + InterfaceName(U) + "/bInterfaceNumber"), Number);
        return Device;
    }
    void AddTty(const std::string& Name, const std::string& Device, const std::string& DeviceLink) {
        std::string Tty = Device + "/tty/" + Name;
        Write(Sys(Tty + "/dev"), "188:0");
        Link(DeviceLink, Sys(Tty + "/device"));
        Link("../../" + Tty, Sys("class/tty/" + Name));
    }
};
