#!/usr/bin/env python3
"""Writes the WiX source of teku's MSI (for wixl) on standard output:

    wxs.py STAGE_DIR VERSION

Every file under STAGE_DIR becomes a component in the same folder under
Program Files\\teku. One more component, "path", is the one package.sh
gives the Environment row that puts that folder at the end of the system's
PATH, and takes it away again when teku is uninstalled. The
upgrade code is teku's for good: a newer MSI replaces an older one."""
import hashlib
import os
import sys
from xml.sax.saxutils import quoteattr

UPGRADE_CODE = "5A7B2C1E-8D3F-4E6A-9B0C-7E1D2F3A4B5C"


def guid(text):
    """A GUID that depends on the text alone, so that a component keeps its
    identity from one version to the next."""
    h = hashlib.sha1(("teku:" + text).encode()).hexdigest().upper()
    return f"{h[0:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:32]}"


def ident(prefix, path):
    h = hashlib.sha1(path.encode()).hexdigest()[:16]
    return f"{prefix}_{h}"


def main():
    stage, version = sys.argv[1], sys.argv[2]
    product_version = ".".join((version.split(".") + ["0", "0"])[:3])
    out = []
    w = out.append
    w('<?xml version="1.0" encoding="utf-8"?>')
    w('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    w(f'  <Product Id="*" Name="teku {version}" Language="1033" Version="{product_version}"'
      f' Manufacturer="The teku developers" UpgradeCode="{UPGRADE_CODE}">')
    w('    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"'
      ' Description="teku, a Reverse Polish calculator for Japanese text"/>')
    w('    <MajorUpgrade DowngradeErrorMessage="A newer teku is installed."/>')
    w('    <Media Id="1" Cabinet="teku.cab" EmbedCab="yes"/>')
    w('    <Directory Id="TARGETDIR" Name="SourceDir">')
    w('      <Directory Id="ProgramFiles64Folder">')
    w('        <Directory Id="INSTALLDIR" Name="teku">')
    components = []

    def walk(folder, indent):
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, stage).replace(os.sep, "/")
            if os.path.isdir(path):
                w(f'{indent}<Directory Id={quoteattr(ident("d", rel))} Name={quoteattr(name)}>')
                walk(path, indent + "  ")
                w(f"{indent}</Directory>")
            else:
                cid = ident("c", rel)
                components.append(cid)
                w(f'{indent}<Component Id={quoteattr(cid)} Guid="{guid(rel)}" Win64="yes">')
                w(f'{indent}  <File Id={quoteattr(ident("f", rel))} Name={quoteattr(name)}'
                  f' Source={quoteattr(os.path.relpath(path, os.path.dirname(os.path.abspath(stage))))} KeyPath="yes"/>')
                w(f"{indent}</Component>")

    walk(stage, "          ")
    # The component that carries PATH (its row of the Environment table is
    # added by package.sh: wixl has no Environment element).
    w(f'          <Component Id="path" Guid="{guid("PATH")}" Win64="yes">')
    w('            <CreateFolder/>')
    w("          </Component>")
    components.append("path")
    w("        </Directory>")
    w("      </Directory>")
    w("    </Directory>")
    w('    <Feature Id="teku" Level="1">')
    for c in components:
        w(f'      <ComponentRef Id="{c}"/>')
    w("    </Feature>")
    w("  </Product>")
    w("</Wix>")
    print("\n".join(out))


main()
